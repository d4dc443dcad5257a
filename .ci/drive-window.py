#!/usr/bin/env python3
"""Drives the Windows program under Wine the way a person would: XTEST
clicks and keys through xdotool, and the screen's own pixels through
ImageMagick's import. Runs inside an X display (xvfb-run).

    drive-window.py SHOTS_DIR [--factor F] wine PROGRAM.exe

F is the desktop's scale factor (its DPI over 96), 1 unless told. At every
factor: the window appears with a white drawing area of 428 pixels times F
both ways; at scale 10 a click draws a disc about 10 F pixels across,
mirror-symmetric both ways, and the discs of other cells are of that same
shape, 10 F pixels apart; a click anywhere on a disc toggles that disc and
no other. At factor 1 then, in order: a click draws the disc of a cell; Step
turns a blinker; the animation at wait 0 shows both of the blinker's phases
and the window still answers typing and clicks while it runs; a bad scale
text brings the error box. At every factor, closing the window ends the
program with status 0. Any failure says what was awaited and keeps the
screenshot."""

import os
import subprocess
import sys
import time

AREA = 428
CENTRE = AREA // 2  # cell (0, 0) at scale 10 lies in pixels 209..218
SCALE = 10
shots, command = sys.argv[1], sys.argv[2:]
FACTOR = 1.0
if command[:1] == ["--factor"]:
    FACTOR, command = float(command[1]), command[2:]
os.makedirs(shots, exist_ok=True)
shot_number = 0


def fail(message, image=None):
    path = save(image, "failure") if image else None
    sys.exit(f"drive-window: {message}" + (f" (screenshot: {path})" if path else ""))


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


class Screen:
    """The root window's pixels, as ImageMagick reads them."""

    def __init__(self):
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                              check=True,
                              capture_output=True).stdout
        # P6 header: magic, width, height, maximum, each followed by a blank.
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]
        self.raw = data

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def white(self, x, y):
        return self.rgb(x, y) == (255, 255, 255)

    def black(self, x, y):
        return self.rgb(x, y) == (0, 0, 0)

    def region(self, x0, y0, w, h):
        rows = []
        for y in range(y0, y0 + h):
            i = 3 * (y * self.width + x0)
            rows.append(self.pixels[i:i + 3 * w])
        return b"".join(rows)


def save(screen, name):
    global shot_number
    shot_number += 1
    path = os.path.join(shots, f"{shot_number:02d}-{name}.ppm")
    with open(path, "wb") as f:
        f.write(screen.raw)
    png = path[:-4] + ".png"
    if subprocess.run(["convert", path, png]).returncode == 0:
        os.remove(path)
        return png
    return path


def wait_for(what, test, timeout=30.0):
    """Polls test() until it gives something true; a time-out fails with the
    last screenshot kept."""
    deadline = time.monotonic() + timeout
    while True:
        screen = Screen()
        result = test(screen)
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"waited {timeout:.0f} s for {what}", screen)
        time.sleep(0.2)


def windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "marovine.exe"],
                         capture_output=True, text=True).stdout
    return out.split()


pointer = None


def move(x, y):
    global pointer
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    pointer = (x, y)


def click(x, y):
    # mousemove --sync waits for the pointer to move, which it does not when
    # it is already there.
    if (x, y) != pointer:
        move(x, y)
    run("xdotool", "click", "1")


def key(*keys):
    run("xdotool", "key", "--delay", "30", *keys)


def type_text(text):
    run("xdotool", "type", "--delay", "30", text)


def white_block(screen, box, size=AREA):
    """The white rectangle at least size wide and high inside box, as
    (left, top, right, bottom), or None."""
    x0, y0, x1, y1 = box
    runs = {}
    for y in range(y0, y1):
        x = x0
        while x < x1:
            if screen.white(x, y):
                start = x
                while x < x1 and screen.white(x, y):
                    x += 1
                if x - start >= size:
                    runs[y] = (start, x)
            x += 1
    tops = sorted(runs)
    best = None
    for top in tops:
        left, right = runs[top]
        bottom = top
        while bottom + 1 in runs:
            bottom += 1
            left, right = max(left, runs[bottom][0]), min(right, runs[bottom][1])
        if right - left >= size and bottom + 1 - top >= size:
            best = (left, top, right, bottom + 1)
            break
    return best


class Program:
    def __init__(self):
        self.process = subprocess.Popen(command)
        self.window = wait_for("the window \"Marovine\"", lambda s: self.find_window())
        geometry = run("xdotool", "getwindowgeometry", "--shell", self.window)
        g = dict(line.split("=") for line in geometry.split())
        self.box = (int(g["X"]), int(g["Y"]), int(g["X"]) + int(g["WIDTH"]),
                    int(g["Y"]) + int(g["HEIGHT"]))

    def find_window(self):
        if self.process.poll() is not None:
            fail(f"the program ended with status {self.process.returncode} before its window")
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Marovine$"],
                             capture_output=True, text=True).stdout.split()
        return out[0] if out else None

    def at(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def panel(self, x, y):
        """A point of the control panel, which lies left of the drawing area."""
        return self.origin[0] - 204 + x, self.origin[1] + y

    def cell_centre(self, cx, cy):
        return self.at(CENTRE + SCALE * cx, CENTRE + SCALE * cy)

    def picture(self, screen):
        return screen.region(self.origin[0], self.origin[1], AREA, AREA)

    def picture_of(self, screen, block):
        return screen.region(block[0], block[1], block[2] - block[0], block[3] - block[1])


def disc_box(before, after, box):
    """The box of pixels that turned black between two screens."""
    xs, ys = [], []
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        for x in range(x0, x1):
            if after.black(x, y) and not before.black(x, y):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys), len(xs)) if xs else None


def check(program):
    # The window, and in it a white area of at least 428x428.
    first = wait_for("a white 428x428 drawing area",
                     lambda s: white_block(s, program.box) and s)
    block = white_block(first, program.box)
    save(first, "started")

    # A click in its middle draws the disc of cell (0, 0) at scale 10:
    # pixels 209..218 both ways, which fixes where the area lies exactly.
    click((block[0] + block[2]) // 2, (block[1] + block[3]) // 2)
    found = wait_for("the disc of the clicked cell",
                     lambda s: disc_box(first, s, program.box))
    x0, y0, x1, y1, count = found
    if (x1 - x0 + 1, y1 - y0 + 1) != (10, 10) or count < 60:
        fail(f"the clicked cell is drawn {x1 - x0 + 1}x{y1 - y0 + 1} with {count} pixels, "
             "not as a disc 10 pixels across", Screen())
    program.origin = (x0 - (CENTRE - 5), y0 - (CENTRE - 5))
    screen = Screen()
    for y in range(AREA):
        for x in range(AREA):
            inside_disc = x0 <= program.origin[0] + x <= x1 and y0 <= program.origin[1] + y <= y1
            if not inside_disc and not screen.white(*program.at(x, y)):
                fail(f"the drawing area is not white at ({x}, {y})", screen)
    if not screen.black(*program.cell_centre(0, 0)):
        fail("the middle of the disc is not black", screen)
    save(screen, "clicked")

    # A row of three, and Step turns it into a column.
    for cx in (-1, 1):
        click(*program.cell_centre(cx, 0))
    wait_for("a row of three cells", lambda s: all(
        s.black(*program.cell_centre(cx, 0)) for cx in (-1, 0, 1)))
    click(*program.panel(37, 40))  # Step, at 0,28 75x25
    column = wait_for("Step to turn the row into a column", lambda s: all(
        s.black(*program.cell_centre(0, cy)) for cy in (-1, 0, 1)) and not any(
        s.black(*program.cell_centre(cx, 0)) for cx in (-1, 1)) and s)
    save(column, "stepped")

    # wait 0, Active: the blinker turns on every tick, so the screen must
    # keep showing both of its phases. Were every other tick's picture never
    # shown, one phase would stand still.
    click(*program.panel(130, 118))  # wait, at 80,108 101x20
    key("ctrl+a")
    type_text("0")
    key("Return")
    click(*program.panel(37, 12))  # Active, at 0,0 75x25
    pictures = []
    for _ in range(20):
        pictures.append(program.picture(Screen()))
        time.sleep(0.05)
    changes = sum(a != b for a, b in zip(pictures, pictures[1:]))
    if changes < 3:
        fail(f"at wait 0 the picture changed {changes} times in {len(pictures)} screenshots",
             Screen())
    print(f"drive-window: at wait 0 the picture changed {changes} times in {len(pictures)} "
          "screenshots")
    save(Screen(), "animating")

    # The window answers typing while the animation runs: scale 20 draws
    # the blinker's discs 20 pixels apart, reaching pixels no disc covered.
    click(*program.panel(130, 94))  # scale, at 80,84 101x20
    key("ctrl+a")
    type_text("20")
    key("Return")
    wait_for("the running blinker drawn at scale 20", lambda s: s.black(
        *program.at(CENTRE, CENTRE + 20)) or s.black(*program.at(CENTRE + 20, CENTRE)))

    # And clicks: Disable stops it, and the picture then holds still.
    click(*program.panel(37, 12))
    def still(s):
        a = program.picture(s)
        time.sleep(0.3)
        return a == program.picture(Screen())
    wait_for("Disable to stop the animation", still, timeout=10)

    # A scale that is not a number brings the error box; Return closes it.
    click(*program.panel(130, 94))  # scale, at 80,84 101x20
    key("ctrl+a")
    type_text("abc")
    key("Return")
    wait_for("the error box", lambda s: len(windows()) >= 2 and s)
    save(Screen(), "error-box")
    key("Return")
    wait_for("the error box to close", lambda s: len(windows()) == 1 or None)

    # Closing the window ends the program with status 0.
    move(*program.cell_centre(5, 5))
    close(program)
    print("drive-window: the window appeared, drew, stepped, animated at wait 0 and "
          "answered typing and clicks meanwhile, "
          "showed the error box and closed with status 0")


def black_shape(screen, x0, y0, w, h):
    """The black pixels of a box, as a set of (x, y) from its top left."""
    return frozenset((x, y) for y in range(h) for x in range(w) if screen.black(x0 + x, y0 + y))


def check_discs(program, factor):
    """The discs at the screen's own resolution, and the hit test, from a
    white area; leaves it white again."""
    size = round(AREA * factor)
    first = wait_for(f"a white {size}x{size} drawing area",
                     lambda s: white_block(s, program.box, size) and s)
    block = white_block(first, program.box, size)
    save(first, "started")

    # Cell (0, 0), in the middle of the area.
    click((block[0] + block[2]) // 2, (block[1] + block[3]) // 2)
    x0, y0, x1, y1, count = wait_for("the disc of the clicked cell",
                                     lambda s: disc_box(first, s, program.box))
    w, h = x1 - x0 + 1, y1 - y0 + 1
    across = SCALE * factor
    screen = Screen()
    if abs(w - across) > 1 or abs(h - across) > 1 or count < 0.6 * w * h:
        fail(f"the clicked cell is drawn {w}x{h} with {count} pixels, not as a disc about "
             f"{across:g} pixels across", screen)
    shape = black_shape(screen, x0, y0, w, h)
    if shape != {(w - 1 - x, y) for x, y in shape} or shape != {(x, h - 1 - y) for x, y in shape}:
        rows = [sum((x, y) in shape for x in range(w)) for y in range(h)]
        fail(f"the disc of the clicked cell ({w}x{h}) is not mirror-symmetric: its rows are "
             f"{rows} pixels wide", screen)
    pitch = round(across)
    if abs(pitch - across) > 1e-9:
        fail(f"factor {factor:g} puts cells {across:g} pixels apart, not a whole number")

    # Three more cells, each drawn as a disc of the same shape in its own
    # place, and nothing else.
    cells = [(0, 0), (-1, 0), (1, 0), (0, 2)]
    def box_of(cell):
        return x0 + pitch * cell[0], y0 + pitch * cell[1]
    for cell in cells[1:]:
        bx, by = box_of(cell)
        click(bx + w // 2, by + h // 2)
    def drawn(s):
        return all(black_shape(s, *box_of(cell), w, h) == shape for cell in cells) and s
    screen = wait_for(f"the discs of cells {cells[1:]}, each of the shape of the first", drawn,
                      timeout=10)
    expected = set()
    for cell in cells:
        bx, by = box_of(cell)
        expected |= {(bx + x, by + y) for x, y in shape}
    for y in range(block[1], block[3]):
        for x in range(block[0], block[2]):
            if screen.black(x, y) != ((x, y) in expected):
                fail(f"pixel ({x - block[0]}, {y - block[1]}) of the area is not as the four "
                     "discs leave it", screen)
    save(screen, "discs")
    picture = program.picture_of(screen, block)

    # A click on any pixel of a disc toggles that disc: its outermost pixels
    # left, right, above and below the middle, and those nearest its box's
    # corners.
    bx, by = box_of((1, 0))
    mid_x, mid_y = w // 2, h // 2
    row = sorted(x for x, y in shape if y == mid_y)
    column = sorted(y for x, y in shape if x == mid_x)
    points = [(row[0], mid_y), (row[-1], mid_y), (mid_x, column[0]), (mid_x, column[-1])]
    for cx, cy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        points.append(min(shape, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2))
    off = expected - {(bx + x, by + y) for x, y in shape}
    for px, py in points:
        click(bx + px, by + py)
        def toggled(s):
            return all(s.black(x, y) == ((x, y) in off)
                       for y in range(by - pitch, by + 2 * pitch)
                       for x in range(bx - 2 * pitch, bx + 2 * pitch)) and s
        screen = wait_for(f"a click at pixel ({px}, {py}) of the disc of cell (1, 0) to "
                          "toggle that disc alone", toggled, timeout=10)
        click(bx + px, by + py)
        wait_for(f"a second click at pixel ({px}, {py}) of that disc to bring it back",
                 lambda s: program.picture_of(s, block) == picture, timeout=10)
    print(f"drive-window: at factor {factor:g} the discs are {w}x{h}, mirror-symmetric, all of "
          f"one shape and {pitch} pixels apart; clicks at {len(points)} pixels of a disc each "
          "toggled that disc alone")

    for cell in cells:
        bx, by = box_of(cell)
        click(bx + w // 2, by + h // 2)
    wait_for("the area white again", lambda s: white_block(s, program.box, size) == block,
             timeout=10)


def close(program):
    run("xdotool", "windowfocus", "--sync", program.window)
    key("alt+F4")
    try:
        status = program.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        fail("the program was still running 30 s after its window was closed", Screen())
    if status != 0:
        fail(f"the program ended with status {status}")


program = Program()
try:
    check_discs(program, FACTOR)
    if FACTOR == 1:
        check(program)
    else:
        close(program)
        print(f"drive-window: closed with status 0")
finally:
    if program.process.poll() is None:
        program.process.kill()
