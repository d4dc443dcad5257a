#!/usr/bin/env python3
"""Drives the program the way a person would: XTEST clicks, drags and keys
through xdotool, and the screen's own pixels through ImageMagick's import.
Runs inside an X display (xvfb-run), on Linux or under Wine alike.

    drive-window.py SHOTS_DIR [--factor F] [--phases N] PROGRAM [ARGUMENT...]

F is the screen's scale factor (its DPI over 96 under Wine, QT_SCALE_FACTOR
on Linux, which the caller sets), 1 unless told. At every factor: the window
appears with a white drawing area of 428 pixels times F both ways; at scale
10 a click draws a disc about 10 F pixels across, mirror-symmetric both
ways; nine discs, three cells apart, are drawn where their cells lie; a
click on each of the eight outermost pixels of each disc (leftmost and
rightmost on its middle row, top and bottom on its middle column, and the
extremes along both diagonals) toggles that disc and nothing else, and a
second click there brings it back; drags of (-60, -40) and back by (60, 40)
screen pixels move the picture by exactly as many. With N phases (1 unless
told), the view is then dragged by one screen pixel each way and the
outermost pixels clicked again, N - 1 times. Each phase's count of
outermost pixels that toggled their own disc is printed, as "72 of 72".
At factor 1 then, in order: a click draws the disc of a cell; Step turns a
blinker; the animation at wait 0 shows both of the blinker's phases and the
window still answers typing and clicks while it runs; a bad scale text
brings the error box. At every factor, closing the window ends the program
with status 0. A failure to start, draw or close says what was awaited and
keeps the screenshot; a disc's pixel that toggled another, or a drag that
moved the picture by another amount, is counted and reported, and fails the
run once every count is printed."""

import math
import os
import re
import subprocess
import sys
import time

AREA = 428
CENTRE = AREA // 2  # cell (0, 0) at scale 10 lies in pixels 209..218
SCALE = 10
WHITE = b"\xff\xff\xff"

arguments = sys.argv[1:]
shots = arguments.pop(0)
FACTOR, PHASES = 1.0, 1
while arguments[:1] in (["--factor"], ["--phases"]):
    option, value = arguments[0], arguments[1]
    arguments = arguments[2:]
    if option == "--factor":
        FACTOR = float(value)
    else:
        PHASES = int(value)
command = arguments
# The program's X class is its file's name: marovine, or marovine.exe under Wine.
CLASS = "^" + re.escape(os.path.basename(command[-1])) + "$"
os.makedirs(shots, exist_ok=True)
shot_number = 0
problems = []


def fail(message, image=None):
    path = save(image, "failure") if image else None
    sys.exit(f"drive-window: {message}" + (f" (screenshot: {path})" if path else ""))


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


class Screen:
    """The root window's pixels, as ImageMagick reads them, in screen
    coordinates; only a box of them when told."""

    def __init__(self, box=None):
        capture = ["import", "-silent", "-window", "root"]
        if box:
            x0, y0, x1, y1 = box
            capture += ["-crop", f"{x1 - x0}x{y1 - y0}+{x0}+{y0}"]
        data = subprocess.run(capture + ["-depth", "8", "ppm:-"], check=True,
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
        self.left, self.top = (box[0], box[1]) if box else (0, 0)
        self.pixels = data[at + 1:]
        self.raw = data

    def offset(self, x, y):
        return 3 * ((y - self.top) * self.width + (x - self.left))

    def rgb(self, x, y):
        i = self.offset(x, y)
        return tuple(self.pixels[i:i + 3])

    def white(self, x, y):
        return self.rgb(x, y) == (255, 255, 255)

    def black(self, x, y):
        return self.rgb(x, y) == (0, 0, 0)

    def row(self, x0, x1, y):
        """The bytes of pixels x0..x1-1 of row y."""
        return self.pixels[self.offset(x0, y):self.offset(x1, y)]

    def region(self, box):
        x0, y0, x1, y1 = box
        return b"".join(self.row(x0, x1, y) for y in range(y0, y1))

    def black_pixels(self, box):
        """The black pixels of a box, as a set of (x, y)."""
        x0, y0, x1, y1 = box
        found = set()
        for y in range(y0, y1):
            red = self.row(x0, x1, y)[0::3]
            x = red.find(0)
            while x >= 0:
                if self.black(x0 + x, y):
                    found.add((x0 + x, y))
                x = red.find(0, x + 1)
        return found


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


def wait_for(what, test, timeout=30.0, box=None, fails=True):
    """Polls test(screen) until it gives something true; a time-out fails
    with the last screenshot kept, or, when not fails, gives None."""
    deadline = time.monotonic() + timeout
    while True:
        screen = Screen(box)
        result = test(screen)
        if result:
            return result
        if time.monotonic() > deadline:
            if fails:
                fail(f"waited {timeout:.0f} s for {what}", screen)
            return None
        time.sleep(0.1)


def settled(box):
    """The screen once two screenshots a moment apart agree."""
    last = Screen(box)
    while True:
        time.sleep(0.3)
        screen = Screen(box)
        if screen.pixels == last.pixels:
            return screen
        last = screen


def windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", CLASS],
                         capture_output=True, text=True).stdout
    return out.split()


pointer = None


def move(x, y):
    global pointer
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    pointer = (x, y)


def click(x, y):
    clicks([(x, y)])


def clicks(points):
    """A click of the left button at each point in turn, in one go."""
    global pointer
    steps = []
    for x, y in points:
        # The X server takes one client's requests in order, so each click
        # comes where the move before it put the pointer. Waiting for every
        # move (--sync), or xdotool's own click, would cost a tenth of a
        # second a click.
        steps += ["mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1"]
        pointer = (x, y)
    run("xdotool", *steps)


def drag(start, by):
    """Presses the left button at start, moves the pointer by (dx, dy) screen
    pixels in one move, and releases it there."""
    global pointer
    x, y = start
    end = (x + by[0], y + by[1])
    steps = [] if pointer == start else ["mousemove", "--sync", str(x), str(y)]
    run("xdotool", *steps, "mousedown", "1", "mousemove", "--sync", str(end[0]), str(end[1]),
        "mouseup", "1")
    pointer = end


def key(*keys):
    run("xdotool", "key", "--delay", "30", *keys)


def type_text(text):
    run("xdotool", "type", "--delay", "30", text)


def white_block(screen, box, size=AREA):
    """The white rectangle at least size wide and high inside box, as
    (left, top, right, bottom), or None."""
    x0, y0, x1, y1 = box
    runs = {}
    wanted = WHITE * size
    for y in range(y0, y1):
        row = screen.row(x0, x1, y)
        at = row.find(wanted)
        while at >= 0 and at % 3:
            at = row.find(wanted, at + 1)
        if at < 0:
            continue
        end = at + len(wanted)
        while row[end:end + 3] == WHITE:
            end += 3
        runs[y] = (x0 + at // 3, x0 + end // 3)
    for top in sorted(runs):
        left, right = runs[top]
        bottom = top
        while bottom + 1 in runs:
            bottom += 1
            left, right = max(left, runs[bottom][0]), min(right, runs[bottom][1])
        if right - left >= size and bottom + 1 - top >= size:
            return (left, top, right, bottom + 1)
    return None


class Program:
    def __init__(self):
        self.process = subprocess.Popen(command)
        self.window = wait_for("the window \"Marovine\"", lambda s: self.find_window(),
                               box=(0, 0, 1, 1))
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
        return screen.region((self.origin[0], self.origin[1], self.origin[0] + AREA,
                              self.origin[1] + AREA))


def disc_box(before, after, box):
    """The box of pixels that turned black between two screens."""
    turned = after.black_pixels(box) - before.black_pixels(box)
    if not turned:
        return None
    xs, ys = [x for x, _ in turned], [y for _, y in turned]
    return min(xs), min(ys), max(xs), max(ys), len(turned)


def check(program):
    # The window, and in it a white area of at least 428x428.
    first = wait_for("a white 428x428 drawing area",
                     lambda s: white_block(s, program.box) and s, box=program.box)
    block = white_block(first, program.box)
    save(first, "started")

    # A click in its middle draws the disc of cell (0, 0) at scale 10:
    # pixels 209..218 both ways, which fixes where the area lies exactly.
    click((block[0] + block[2]) // 2, (block[1] + block[3]) // 2)
    found = wait_for("the disc of the clicked cell",
                     lambda s: disc_box(first, s, program.box), box=program.box)
    x0, y0, x1, y1, count = found
    if (x1 - x0 + 1, y1 - y0 + 1) != (10, 10) or count < 60:
        fail(f"the clicked cell is drawn {x1 - x0 + 1}x{y1 - y0 + 1} with {count} pixels, "
             "not as a disc 10 pixels across", Screen())
    program.origin = (x0 - (CENTRE - 5), y0 - (CENTRE - 5))
    screen = Screen(program.box)
    area = (program.origin[0], program.origin[1], program.origin[0] + AREA,
            program.origin[1] + AREA)
    disc = screen.black_pixels((x0, y0, x1 + 1, y1 + 1))
    for y in range(area[1], area[3]):
        if screen.row(area[0], area[2], y) == WHITE * AREA:
            continue
        for x in range(area[0], area[2]):
            if not screen.white(x, y) and (x, y) not in disc:
                fail(f"the drawing area is not white at ({x - area[0]}, {y - area[1]})", screen)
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
        pictures.append(program.picture(Screen(program.box)))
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
        return a == program.picture(Screen(program.box))
    wait_for("Disable to stop the animation", still, timeout=10, box=program.box)

    # A scale that is not a number brings the error box; Return closes it.
    click(*program.panel(130, 94))  # scale, at 80,84 101x20
    key("ctrl+a")
    type_text("abc")
    key("Return")
    wait_for("the error box", lambda s: len(windows()) >= 2 and s)
    save(Screen(), "error-box")
    key("Return")
    wait_for("the error box to close", lambda s: len(windows()) == 1 or None, box=(0, 0, 1, 1))

    # Closing the window ends the program with status 0.
    move(*program.cell_centre(5, 5))
    close(program)
    print("drive-window: the window appeared, drew, stepped, animated at wait 0 and "
          "answered typing and clicks meanwhile, "
          "showed the error box and closed with status 0")


def discs_of(black):
    """Groups of touching pixels, each a disc, top to bottom and left to
    right by their first pixel."""
    left, discs = set(black), []
    for start in sorted(black, key=lambda p: (p[1], p[0])):
        if start not in left:
            continue
        left.discard(start)
        disc, todo = [start], [start]
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in left:
                    left.discard(n)
                    disc.append(n)
                    todo.append(n)
        discs.append(disc)
    return discs


def box_of(disc):
    xs, ys = [x for x, _ in disc], [y for _, y in disc]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def outermost(disc):
    """Leftmost and rightmost on the disc's middle row, top and bottom on its
    middle column, and the pixel nearest each corner of its box."""
    x0, y0, x1, y1 = box_of(disc)
    mid_x, mid_y = (x0 + x1 - 1) // 2, (y0 + y1 - 1) // 2
    row = sorted(x for x, y in disc if y == mid_y)
    column = sorted(y for x, y in disc if x == mid_x)
    points = [(row[0], mid_y), (row[-1], mid_y), (mid_x, column[0]), (mid_x, column[-1])]
    for cx, cy in ((x0, y0), (x1 - 1, y0), (x0, y1 - 1), (x1 - 1, y1 - 1)):
        points.append(min(disc, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2))
    return points


def symmetric(disc):
    x0, y0, x1, y1 = box_of(disc)
    shape = {(x - x0, y - y0) for x, y in disc}
    w, h = x1 - x0, y1 - y0
    return (shape == {(w - 1 - x, y) for x, y in shape} and
            shape == {(x, h - 1 - y) for x, y in shape})


def shifted(before, after, area, by):
    """Whether what stays in the area shows in after moved by (dx, dy) from
    before, pixel for pixel."""
    dx, dy = by
    x0, y0, x1, y1 = area
    kx0, kx1 = max(x0, x0 - dx), min(x1, x1 - dx)
    for y in range(max(y0, y0 - dy), min(y1, y1 - dy)):
        if after.row(kx0 + dx, kx1 + dx, y + dy) != before.row(kx0, kx1, y):
            return False
    return True


class Discs:
    """Nine discs three cells apart, the area's picture with them, and
    where the screen shows each."""

    CELLS = [(x, y) for y in (-3, 0, 3) for x in (-3, 0, 3)]

    def __init__(self, program, area, factor, middle):
        """middle: the middle of cell (0, 0)'s disc on the screen."""
        self.program, self.area, self.factor = program, area, factor
        self.pitch = SCALE * factor
        self.middle = middle

    def centre(self, cell):
        """The screen pixel nearest a cell's centre, the pitch apart."""
        return (math.floor(self.middle[0] + self.pitch * cell[0] + 0.5),
                math.floor(self.middle[1] + self.pitch * cell[1] + 0.5))

    def find(self, screen):
        discs = discs_of(screen.black_pixels(self.area))
        sizes_right = all(abs(b[2] - b[0] - self.pitch) <= 1 and abs(b[3] - b[1] - self.pitch) <= 1
                          for b in map(box_of, discs))
        return discs if len(discs) == len(self.CELLS) and sizes_right else None

    def draw(self, existing=()):
        clicks([self.centre(c) for c in self.CELLS if c not in existing])
        screen = wait_for(f"nine discs of about {self.pitch:g} pixels, three cells apart",
                          lambda s: self.find(s) and s, timeout=10, box=self.area)
        self.discs = self.find(screen)
        self.screen = screen
        for disc in self.discs:
            if not symmetric(disc):
                x0, y0, x1, y1 = box_of(disc)
                fail(f"the disc at ({x0 - self.area[0]}, {y0 - self.area[1]}) of the area is "
                     "not mirror-symmetric", screen)
        return screen

    def clear(self):
        clicks([((b[0] + b[2] - 1) // 2, (b[1] + b[3] - 1) // 2)
                for b in map(box_of, self.discs)])
        wait_for("the area white again",
                 lambda s: s.region(self.area) == WHITE * ((self.area[2] - self.area[0]) *
                                                           (self.area[3] - self.area[1])),
                 timeout=10, box=self.area)

    def outermost_table(self, what):
        """Clicks the eight outermost pixels of each disc, a pixel of every
        disc at a time, each click followed by a second one there; gives how
        many toggled their own disc and nothing else."""
        points = [outermost(d) for d in self.discs]
        # Each disc's own neighbourhood: a cell toggled instead of it shows
        # up there and in no other's.
        regions = []
        for b in map(box_of, self.discs):
            p = math.ceil(self.pitch)
            regions.append((b[0] - p, b[1] - p, b[2] + p, b[3] + p))
        blank = {r: WHITE * ((r[2] - r[0]) * (r[3] - r[1])) for r in regions}
        picture = self.screen.region(self.area)
        hits, misses, kept = 0, [], False
        for k in range(8):
            batch = [p[k] for p in points]
            clicks(batch)
            screen = wait_for("", lambda s: all(s.region(r) == blank[r] for r in regions) and s,
                              timeout=3, box=self.area, fails=False) or settled(self.area)
            for (x, y), r in zip(batch, regions):
                if screen.region(r) == blank[r]:
                    hits += 1
                else:
                    misses.append((x - self.area[0], y - self.area[1]))
            if misses and not kept:
                save(screen, f"missed-{what.replace(' ', '-')}")
                kept = True
            clicks(batch)
            wait_for(f"a second click at each of {batch} to bring the discs back",
                     lambda s: s.region(self.area) == picture, timeout=10, box=self.area)
        total = 8 * len(self.discs)
        print(f"drive-window: factor {self.factor:g}, {what}: {hits} of {total} outermost pixels "
              "toggled their own disc" +
              (f"; missed at pixels {misses} of the area" if misses else ""))
        if hits != total:
            problems.append(f"{what}: {hits} of {total} outermost pixels toggled their own disc")

    def drag(self, by, what):
        """A drag of (dx, dy) screen pixels from an empty place: the picture
        moves by exactly as much. False if the nine discs are no longer all
        there is to see."""
        # Between cells (1, 1) and (2, 2), which are empty.
        start = self.centre((1.5, 1.5))
        before = self.screen
        drag(start, by)
        moved = wait_for("", lambda s: shifted(before, s, self.area, by) and s, timeout=3,
                         box=self.area, fails=False)
        if not moved:
            screen = settled(self.area)
            save(screen, f"dragged-{what.replace(' ', '-')}")
            problems.append(f"a drag by {by} did not move the picture by as much ({what})")
            print(f"drive-window: factor {self.factor:g}: a drag by {by} did not move the "
                  "picture by as much")
            self.screen = screen
            self.discs = self.find(screen)
            if not self.discs:
                problems.append(f"the drag by {by} toggled a cell ({what})")
                print(f"drive-window: factor {self.factor:g}: the drag by {by} toggled a cell")
                return False
            return True
        self.screen = moved
        self.discs = self.find(moved)
        print(f"drive-window: factor {self.factor:g}: a drag by {by} screen pixels moved the "
              "picture by exactly as many")
        return True


def check_discs(program, factor, phases):
    """The discs at the screen's own resolution, the hit test of their
    outermost pixels and drags, from a white area; leaves it white again."""
    size = round(AREA * factor)
    first = wait_for(f"a white {size}x{size} drawing area",
                     lambda s: white_block(s, program.box, size) and s, box=program.box)
    area = white_block(first, program.box, size)
    save(first, "started")

    # Cell (0, 0), in the middle of the area. (Beside the picture, the page
    # may be white too, as under Wine: the area found may be a little wider.)
    click((area[0] + area[2]) // 2, (area[1] + area[3]) // 2)
    x0, y0, x1, y1, count = wait_for("the disc of the clicked cell",
                                     lambda s: disc_box(first, s, area), box=area)
    w, h = x1 - x0 + 1, y1 - y0 + 1
    across = SCALE * factor
    if abs(w - across) > 1 or abs(h - across) > 1 or count < 0.6 * w * h:
        fail(f"the clicked cell is drawn {w}x{h} with {count} pixels, not as a disc about "
             f"{across:g} pixels across", Screen())
    discs = Discs(program, area, factor, ((x0 + x1) / 2, (y0 + y1) / 2))

    save(discs.draw(existing=[(0, 0)]), "discs")
    discs.outermost_table("as started")
    kept = discs.drag((-60, -40), "away") and discs.drag((60, 40), "back")
    for phase in range(1, phases):
        if not kept:
            break
        kept = discs.drag((1, 1), f"phase {phase + 1}")
        if kept:
            save(discs.screen, f"phase-{phase + 1}")
            discs.outermost_table(
                f"after a drag by {phase} screen pixel{'s' * (phase > 1)} each way")
    if not kept:
        # What a drag toggled stays: the rest of the run needs a white area.
        close(program)
        return False
    discs.clear()
    print(f"drive-window: at factor {factor:g} the discs are about {across:g} pixels across "
          "and mirror-symmetric")
    return True


def ask_to_close(window):
    """What a window manager's close button does: WM_DELETE_WINDOW, sent to
    the window. Xvfb has no window manager, and only Wine's own closes a
    window on Alt+F4."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # to the size of an XEvent

    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display to close the window")
    event = ClientMessage(type=33, window=int(window), format=32,
                          message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)


def close(program):
    if command[-1].endswith(".exe"):
        run("xdotool", "windowfocus", "--sync", program.window)
        key("alt+F4")
    else:
        ask_to_close(program.window)
    try:
        status = program.process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        fail("the program was still running 30 s after its window was closed", Screen())
    if status != 0:
        fail(f"the program ended with status {status}")


program = Program()
try:
    if check_discs(program, FACTOR, PHASES):
        if FACTOR == 1 and not problems:
            check(program)
        else:
            close(program)
            print("drive-window: closed with status 0")
finally:
    if program.process.poll() is None:
        program.process.kill()
if problems:
    sys.exit("drive-window: " + "; ".join(problems))
