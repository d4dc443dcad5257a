// The window as it starts, draws and ticks.
#include "window/tests/WindowFixture.h"

#include "geometry/tests/PlainCanvas.h"
#include "platform/TApplication.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

// Checks the main window from outside: its designed start state, icon, controls and menus, the
// pixels it draws for given worlds and views, the timer that animates it, and the box that reports
// an escaping exception. A drawing test usually writes cells, scale or offset straight into
// form->state, calls redraw(), then counts or probes black pixels. redraw() draws without stepping
// the world, while Timer_ConwayLGTimer called with the timer itself as sender draws and then steps
// it. Displayed messages gather in shown, so a test that expects no error checks that it is empty.
// Tests that switch the timer on switch it off again before they end.
TEST_F(WindowTest, StartsWithTheDesignedStateAndAWhiteArea) {
    EXPECT_EQ(form->windowTitle(), "Marovine");
    EXPECT_EQ(form->pos(), QPoint(192, 113));
    EXPECT_EQ(form->PageControl_Marovine->currentWidget(), form->TabSheet_ConwayLG);
    EXPECT_EQ(form->PageControl_Marovine->tabText(0), "Conway Life Game");
    EXPECT_EQ(form->Edit_ConwayLGScale->text(), "10");
    EXPECT_EQ(form->Edit_ConwayLGWait->text(), "100");
    EXPECT_EQ(form->Button_ConwayLGAnim->text(), "Active");
    EXPECT_FALSE(form->Timer_ConwayLG->Enabled());
    EXPECT_EQ(form->Timer_ConwayLG->Interval(), 100u);
    EXPECT_EQ(form->state.current.head, nullptr);
    EXPECT_EQ(form->state.saved.head, nullptr);
    EXPECT_EQ(form->state.scale, 10.0);
    EXPECT_EQ(form->state.dragState, -1);
    EXPECT_EQ(image()->size(), QSize(428, 428));
    ASSERT_EQ(picture().size(), QSize(428, 428));
    EXPECT_EQ(blackCount(), 0);
    EXPECT_EQ(picture().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture().pixel(427, 427), qRgb(255, 255, 255));
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, TitleBarShowsTheIconTheDesktopShows) {
    const QIcon icon = form->windowIcon();
    // Compared premultiplied, as a pixmap holds it: the icon's soft edges
    // would otherwise differ by the rounding of the alpha.
    const auto format = QImage::Format_ARGB32_Premultiplied;
    // Every size the icon is rendered in, from the one list of them.
    QFile list(QStringLiteral(MAROVINE_SOURCE_DIR "/dist/icon-sizes"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    // The split is on spaces alone, so the last entry can carry the file's line end; trimmed()
    // below takes it off.
    const QStringList sizes = QString::fromUtf8(list.readAll()).split(' ', Qt::SkipEmptyParts);
    ASSERT_FALSE(sizes.isEmpty());
    for (const QString& text : sizes) {
        const int size = text.trimmed().toInt();
        // toInt() gives 0 for text that is no number, so a malformed entry stops the test here.
        ASSERT_GT(size, 0) << text.toStdString();
        const QImage installed =
            QImage(QStringLiteral(MAROVINE_SOURCE_DIR "/dist/icons/%1/org.marovine.Marovine.png")
                       .arg(size))
                .convertToFormat(format);
        // A PNG that cannot be loaded gives a null image, and converting that gives a null image
        // again, so this one check covers both steps.
        ASSERT_FALSE(installed.isNull()) << size;
        // QIcon may scale a larger pixmap down but does not scale a smaller one up, so a size the
        // icon lacks would show as rescaled pixels or as a smaller image.
        EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(format), installed) << size;
    }
}

// Walks a table of the designed positions and captions, then sends real Tab keys to check the
// focus order. Buttons and edit fields must match their rectangle exactly; labels only have to
// start at the designed corner, because their size depends on the font.
TEST_F(WindowTest, ControlPanelHoldsTheDesignedComponents) {
    struct Case {
        QWidget* widget;
        const char* name;
        QRect geometry;
        const char* caption;
    };
    // The edit fields have a null caption because the loop compares text only for labels and
    // buttons.
    const Case cases[] = {
        {form->Button_ConwayLGAnim, "Button_ConwayLGAnim", {0, 0, 75, 25}, "Active"},
        {form->Button_ConwayLGReset, "Button_ConwayLGReset", {80, 0, 75, 25}, "Reset"},
        {form->Button_ConwayLGStep, "Button_ConwayLGStep", {0, 28, 75, 25}, "Step"},
        {form->Button_ConwayLGAdjust, "Button_ConwayLGAdjust", {0, 56, 75, 25}, "Adjust"},
        {form->Label_ConwayLGScale, "Label_ConwayLGScale", {44, 88, 27, 12}, "scale"},
        {form->Edit_ConwayLGScale, "Edit_ConwayLGScale", {80, 84, 101, 20}, nullptr},
        {form->Label_ConwayLGWait, "Label_ConwayLGWait", {44, 112, 21, 12}, "wait"},
        {form->Edit_ConwayLGWait, "Edit_ConwayLGWait", {80, 108, 101, 20}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->parentWidget(), form->Panel_ConwayLGControl);
        if (auto* l = qobject_cast<QLabel*>(c.widget)) {
            // A label keeps its place and is never narrower than designed,
            // but grows to show its whole caption in the desktop's font.
            EXPECT_EQ(l->text(), c.caption);
            EXPECT_EQ(l->pos(), c.geometry.topLeft());
            EXPECT_GE(l->width(), c.geometry.width());
            EXPECT_GE(l->width(), l->sizeHint().width());
            EXPECT_GE(l->height(), l->sizeHint().height());
            // Both edit fields start at x = 80, so the scale field's left edge serves as the limit
            // for the wait label too.
            EXPECT_LE(l->geometry().right(), form->Edit_ConwayLGScale->x());
        } else {
            EXPECT_EQ(c.widget->geometry(), c.geometry);
        }
        if (auto* b = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(b->text(), c.caption);
        }
    }
    EXPECT_EQ(form->Panel_ConwayLGControl->size(), QSize(204, 428));
    EXPECT_EQ(form->ScrollBox_ConwayLGControl->width(), 204);
    EXPECT_EQ(form->Panel_ConwayLGAnim->geometry(), QRect(204, 0, 428, 428));

    // Tab moves through the buttons, then the two fields, then round again.
    form->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the key
    // clicks below need the window active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* order[] = {form->Button_ConwayLGAnim, form->Button_ConwayLGReset,
                        form->Button_ConwayLGStep, form->Button_ConwayLGAdjust,
                        form->Edit_ConwayLGScale,  form->Edit_ConwayLGWait};
    form->Button_ConwayLGAnim->setFocus();
    // Starts at 1 because order[0] was given the focus by hand; each Tab goes to whichever widget
    // holds the focus now, so one wrong stop also shifts the ones after it.
    for (size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

// The panel is 428 pixels high, so a window 200 high must leave something to scroll. Going back to
// the designed size must also bring the drawing area back to 428 x 428. Events are processed after
// each resize so that the layout has settled before it is measured.
TEST_F(WindowTest, ScrollBoxScrollsWhenTheWindowIsSmallerThanThePanel) {
    const QSize designed = form->size();
    form->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(form->ScrollBox_ConwayLGControl->verticalScrollBar()->maximum(), 0);
    form->resize(designed);
    QCoreApplication::processEvents();
    EXPECT_EQ(image()->size(), QSize(428, 428));
}

// Compares names, captions and order with the table and triggers each action, separators included.
// Doing nothing is then shown by what stays the same: the window is still visible, even after
// Exit, the cells and the picture are unchanged, and no message was shown.
TEST_F(WindowTest, MenusHoldEveryEntryAndDoNothing) {
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<std::pair<const char*, const char*>> entries; // name, caption ("-" separator)
    };
    const Menu menus[] = {
        {"File_Marovine",
         "&File",
         {{"New_Marovine", "&New"},
          {"Open_Marovine", "&Open..."},
          {"Save_Marovine", "&Save"},
          {"SaveAs_Marovine", "Save &As..."},
          {"N1_Marovine", "-"},
          {"Print_Marovine", "&Print..."},
          {"PrintSetup_Marovine", "P&rint Setup..."},
          {"N2_Marovine", "-"},
          {"Exit_Marovine", "E&xit"}}},
        {"Edit_Marovine",
         "E&dit",
         {{"Undo_Marovine", "&Undo"},
          {"Repeatcommand_Marovine", "&Repeat <command>"},
          {"N3_Marovine", "-"},
          {"Cut_Marovine", "Cu&t"},
          {"Copy_Marovine", "&Copy"},
          {"Paste_Marovine", "&Paste"},
          {"PasteSpecial_Marovine", "Paste &Special..."},
          {"N4_Marovine", "-"},
          {"Find_Marovine", "&Find..."},
          {"Replace_Marovine", "R&eplace..."},
          {"GoTo_Marovine", "&Go To..."},
          {"N5_Marovine", "-"},
          {"Links_Marovine", "Lin&ks..."},
          {"Object_Marovine", "&Object"}}},
        {"Window_Marovine",
         "&Window",
         {{"NewWindow_Marovine", "&New Window"},
          {"Tile_Marovine", "&Tile"},
          {"Cascade_Marovine", "&Cascade"},
          {"ArrangeAll_Marovine", "&Arrange All"},
          {"N6_Marovine", "-"},
          {"Hide_Marovine", "&Hide"},
          {"Show_Marovine", "&Show..."}}},
        {"Help_Marovine",
         "Hel&p",
         {{"Contents_Marovine", "&Contents"},
          {"Index_Marovine", "&Index"},
          {"Commands_Marovine", "Co&mmands"},
          {"Procedures_Marovine", "&Procedures"},
          {"Keyboard_Marovine", "&Keyboard"},
          {"SearchforHelpOn_Marovine", "&Search for Help On"},
          {"Tutorial_Marovine", "&Tutorial"},
          {"HowtoUseHelp_Marovine", "&How to Use Help"},
          {"About_Marovine", "&About..."}}},
    };
    const QList<QAction*> bar = form->MainMenu_Marovine->actions();
    // Fatal, because the loop below indexes bar with 0 to 3; the size check on each menu's actions
    // guards the inner loop in the same way.
    ASSERT_EQ(bar.size(), 4);
    // Three cells in a row turn into a column at the next step, so a menu entry that stepped the
    // world would change both the cells and the picture.
    setCells(&form->state.current, {{0, 0}, {1, 0}, {2, 0}});
    redraw();
    const QImage before = picture();
    for (int m = 0; m < 4; ++m) {
        const Menu& menu = menus[m];
        SCOPED_TRACE(menu.name);
        QMenu* qmenu = bar[m]->menu();
        ASSERT_NE(qmenu, nullptr);
        EXPECT_EQ(qmenu->objectName(), menu.name);
        EXPECT_EQ(qmenu->title(), menu.caption);
        const QList<QAction*> actions = qmenu->actions();
        ASSERT_EQ(actions.size(), qsizetype(menu.entries.size()));
        for (size_t i = 0; i < menu.entries.size(); ++i) {
            const auto [name, caption] = menu.entries[i];
            EXPECT_EQ(actions[i]->objectName(), name);
            // The string_view makes this compare characters; two const char pointers would compare
            // addresses.
            if (std::string_view(caption) == "-")
                EXPECT_TRUE(actions[i]->isSeparator()) << name;
            else
                EXPECT_EQ(actions[i]->text(), caption);
            actions[i]->trigger();
        }
    }
    // Lets anything a triggered action has queued run before the state is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Undo_Marovine->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(form->Cut_Marovine->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(form->Copy_Marovine->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(form->Paste_Marovine->shortcut(), QKeySequence("Ctrl+V"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(cellsOf(form->state.current), (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(shown.empty());
}

// The centre of cell (0,0) lies at pixel 214 and the radius is 5, so the disc runs from 209 up to
// but not including 219. The black probes lie at the centre and at the left and right ends of the
// middle row; the corner of the box must stay white.
TEST_F(WindowTest, CellAtScaleTenIsADiscSpanningTenPixels) {
    setCells(&form->state.current, {{0, 0}});
    redraw();
    EXPECT_EQ(blackBox(), QRect(QPoint(209, 209), QPoint(218, 218)));
    EXPECT_TRUE(black(214, 214));
    EXPECT_TRUE(black(209, 214));
    EXPECT_TRUE(black(218, 214));
    EXPECT_FALSE(black(209, 209)); // a disc, not a square
}

// Two cells that shared k pixels would give 2 * single - k black pixels, so an exact double proves
// that none is shared. It also needs the neighbour to have as many pixels as the centre cell.
TEST_F(WindowTest, NeighbouringCellsAtWholeScalesTouchWithoutOverlap) {
    for (double scale : {2.0, 3.0, 5.0, 10.0}) {
        SCOPED_TRACE(scale);
        form->state.scale = scale;
        setCells(&form->state.current, {{0, 0}});
        redraw();
        const int single = blackCount();
        EXPECT_GT(single, 0);
        setCells(&form->state.current, {{0, 0}, {1, 0}});
        redraw();
        EXPECT_EQ(blackCount(), 2 * single);
    }
}

// At scales up to 1, and at negative ones, a cell is one pixel at 214 + scale * cell, with the
// fraction dropped. At 0.5 cell (3,-2) falls at 215.5 and 213, giving (215,213), and (-5,7) falls
// at 211.5 and 217.5, giving (211,217). At 0 all three cells land on the centre pixel, so only one
// is expected. At -2 a cell is still a single pixel, though cells now lie two pixels apart.
TEST_F(WindowTest, SmallScalesDrawOneBlackPixelPerCell) {
    struct Case {
        double scale;
        std::vector<QPoint> pixels; // of cells (0,0), (3,-2), (-5,7)
    };
    const Case cases[] = {
        {1.0, {{214, 214}, {217, 212}, {209, 221}}},
        {0.5, {{214, 214}, {215, 213}, {211, 217}}},
        {0.0, {{214, 214}}},
        {-1.0, {{214, 214}, {211, 216}, {219, 207}}}, // mirrored through the centre
        {-2.0, {{214, 214}, {208, 218}, {224, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        form->state.scale = c.scale;
        setCells(&form->state.current, {{0, 0}, {3, -2}, {-5, 7}});
        redraw();
        // The count catches extra pixels and the probes catch misplaced ones; neither would be
        // enough alone.
        EXPECT_EQ(blackCount(), int(c.pixels.size()));
        for (QPoint p : c.pixels)
            EXPECT_TRUE(black(p.x(), p.y())) << p.x() << "," << p.y();
    }
}

TEST_F(WindowTest, ScalesJustAboveOneNeverHideACell) {
    // Near the origin truncation toward zero can give a rectangle of no width.
    for (double scale : {1.01, 1.3, 1.5, 1.99}) {
        for (double centre : {0.05, 0.3, 0.6, 214.5}) {
            SCOPED_TRACE(testing::Message() << scale << " " << centre);
            form->state.scale = scale;
            // Solves centre = 214 + scale * offset for cell (0,0). For scale 1.5 and centre 0.3
            // that is -213.7 / 1.5, about -142.47, which the view maps back to 0.3.
            const double o = (centre - 214) / scale; // puts the cell's centre at that pixel
            form->state.offset = Vector2_t{o, o};
            setCells(&form->state.current, {{0, 0}});
            redraw();
            EXPECT_GT(blackCount(), 0);
        }
    }
}

TEST_F(WindowTest, FarCellsAndHugeScalesDrawWithoutStopping) {
    // At scale 10 the outer cells lie about 21 billion pixels from the centre, far beyond a 32-bit
    // int. Drawing has to cope with such positions, and must not walk over all the pixels of a
    // cell that is far larger than the area.
    setCells(&form->state.current, {{INT32_MAX, INT32_MIN}, {0, 0}, {INT32_MIN, INT32_MAX}});
    for (double scale : {1e300, 1e12, -1e12, 1e-300, 10.0}) {
        SCOPED_TRACE(scale);
        form->state.scale = scale;
        redraw();
        // Only scale 10 has a fixed expected box: the far cells fall outside the area and the
        // centre cell looks as it does alone. For the other scales in this loop it is enough that
        // redraw() returns.
        if (scale == 10.0) {
            EXPECT_EQ(blackBox(), QRect(QPoint(209, 209), QPoint(218, 218)));
        }
    }
    // At a huge scale the centre cell covers the whole area.
    form->state.scale = 1e12;
    redraw();
    EXPECT_TRUE(black(0, 0));
    EXPECT_TRUE(black(427, 427));
    EXPECT_TRUE(shown.empty());
}

// Traces one step of a row of three. At scale 10 the cells (-1,0) and (1,0) are centred at x = 204
// and 224, and (0,-1), which only the next generation has, at y = 204. The picture must hold the
// old row while the state already holds the new column.
TEST_F(WindowTest, TickDrawsThenStepsAndOtherSendersNeverStep) {
    const std::vector<Cell> row = {{-1, 0}, {0, 0}, {1, 0}};
    setCells(&form->state.current, row);
    form->Timer_ConwayLGTimer(form->Timer_ConwayLG);
    // The picture shows the row; the world already holds the column.
    EXPECT_TRUE(black(204, 214));
    EXPECT_TRUE(black(224, 214));
    EXPECT_FALSE(black(214, 204));
    auto column = cellsOf(form->state.current);
    // The order in which a step leaves the cells is not part of the check, so they are sorted
    // first.
    std::sort(column.begin(), column.end());
    EXPECT_EQ(column, (std::vector<Cell>{{0, -1}, {0, 0}, {0, 1}}));

    // Even while the animation runs, a redraw for anyone else does not step.
    form->Timer_ConwayLG->SetEnabled(true);
    // Held unsorted, so these redraws must leave even the order of the cells alone.
    const auto held = cellsOf(form->state.current);
    for (QObject* sender :
         {static_cast<QObject*>(nullptr), static_cast<QObject*>(form->Image_ConwayLG),
          static_cast<QObject*>(form->Button_ConwayLGReset)}) {
        form->Timer_ConwayLGTimer(sender);
        EXPECT_EQ(cellsOf(form->state.current), held);
    }
    // The redraws did draw, though they did not step: the column's upper cell is now visible.
    EXPECT_TRUE(black(214, 204));
    form->Timer_ConwayLG->SetEnabled(false);
}

// What the screen shows of the drawing area: the window's pixels as the
// platform holds them, after the repaint that the last redraw asked for.
QImage onScreen(TForm_Marovine& form) {
    QCoreApplication::processEvents();
    // grabWindow() is given the whole window's id, so the drawing area's corner has to be
    // expressed in window coordinates.
    const QPoint at = form.Image_ConwayLG->mapTo(&form, QPoint(0, 0));
    return form.screen()
        ->grabWindow(form.winId(), at.x(), at.y(), form.Image_ConwayLG->width(),
                     form.Image_ConwayLG->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Builds the reference image by copying PlainCanvas pixel by pixel. QImage's equality also
// compares formats, hence RGB32 here and the same conversion in onScreen().
QImage plainPicture(const Affine2_t& view, int width, int height, const std::vector<Cell>& cells) {
    PlainCanvas canvas(width, height);
    canvas.DrawCells(view, cells);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, canvas.at(x, y));
    return image;
}

// Each tick, from one world and view to the next, leaves the picture that
// drawing every cell by the plain rule gives, and its repaint leaves that
// picture on the screen, though it writes and repaints only what changed.
TEST_F(WindowTest, EveryTickShowsThePlainRulesPictureOnScreen) {
    // A fixed formula rather than random numbers, so each run tests the same world. x lies in
    // -90..90 and y in -86..86, and the largest product, 2999 * 104729, is about 314 million and
    // fits an int.
    std::vector<Cell> soup;
    for (int i = 0; i < 3000; ++i)
        soup.emplace_back((i * 7919) % 181 - 90, (i * 104729) % 173 - 86);
    std::sort(soup.begin(), soup.end());
    soup.erase(std::unique(soup.begin(), soup.end()), soup.end());
    // With scale 10 and offset 0.5, column 21 is centred at 214 + 10 * 21.5 = 429, so its disc
    // begins inside the 428 pixel area and ends outside. A glider moves one cell diagonally every
    // four steps, so 12 ticks carry it three columns further out.
    std::vector<Cell> edgeGlider; // crosses the right edge, where a row ends mid-word
    for (Cell c : std::vector<Cell>{{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
        edgeGlider.emplace_back(c.first + 19, c.second - 5);
    struct Case {
        const char* what;
        double scale;
        Vector2_t offset;
        std::vector<Cell> cells;
        int ticks;
    };
    // In the 600 case each of the two cells has one neighbour, so both die in the first step: tick
    // 0 draws a cell wider than the area and tick 1 has to clear it.
    const std::vector<Case> cases = {
        {"R-pentomino", 10, {0, 0}, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}}, 40},
        {"soup as points", 0.3, {0, 0}, soup, 6},
        {"soup at 1", 1, {10, -20}, soup, 4},
        {"soup as ellipses", 2.5, {0, 0}, soup, 4},
        {"glider across the edge", 10, {0.5, 0}, edgeGlider, 12},
        {"wide cells", 70, {0, 0}, {{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}}, 3},
        {"cells wider than the area", 600, {0, 0}, {{0, 0}, {1, 1}}, 2},
        {"mirrored", -3, {5, 5}, soup, 3},
        {"empty", 10, {0, 0}, {}, 2},
    };
    // The same form runs through all the cases, so the first tick of each one starts from the
    // picture the case before it left, at another scale and world.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->state.scale = c.scale;
        form->state.offset = c.offset;
        setCells(&form->state.current, c.cells);
        for (int tick = 0; tick < c.ticks; ++tick) {
            // Copied before the tick, since the tick steps the world after drawing it and the
            // picture belongs to the older generation.
            const std::vector<Cell> drawn = cellsOf(form->state.current);
            form->Timer_ConwayLGTimer(form->Timer_ConwayLG);
            ASSERT_EQ(picture(),
                      plainPicture(form->view, image()->width(), image()->height(), drawn))
                << "tick " << tick;
            ASSERT_EQ(onScreen(*form), picture()) << "tick " << tick;
        }
        // The same picture again asks for nothing and leaves the screen as it is.
        redraw();
        ASSERT_EQ(onScreen(*form), picture());
    }
}

// Both states are tried because a redraw that always left the timer running, or always stopped,
// would pass one of them. Enabled() and PlatformActive() are checked separately so that the
// setting and the running timer cannot drift apart.
TEST_F(WindowTest, RedrawKeepsTheTimerEnabledStateAndRestartsItsCount) {
    for (bool enabled : {false, true}) {
        form->Timer_ConwayLG->SetEnabled(enabled);
        redraw();
        EXPECT_EQ(form->Timer_ConwayLG->Enabled(), enabled);
        EXPECT_EQ(form->Timer_ConwayLG->PlatformActive(), enabled);
    }
    form->Timer_ConwayLG->SetEnabled(false);
}

// Lets the event loop drive the animation instead of calling the handler. Several ticks may pass
// between two looks at the world, so a pattern that repeats in place, such as a row of three after
// two steps, could seem not to have moved.
TEST_F(WindowTest, RunningTimerTicksAndStepsTheWorld) {
    // A glider never comes back to where it was.
    setCells(&form->state.current, {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
    const auto start = cellsOf(form->state.current);
    form->Timer_ConwayLG->SetInterval(1);
    form->Timer_ConwayLG->SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    // qWait() runs the event loop, without which the timer could not fire; the 5 second limit ends
    // the wait if no tick comes.
    while (cellsOf(form->state.current) == start && clock.elapsed() < 5000)
        QTest::qWait(5);
    // Stopped before the checks so that they all see the same world. A glider has five cells in
    // each of its phases, so the count holds whatever the number of ticks.
    form->Timer_ConwayLG->SetEnabled(false);
    EXPECT_NE(cellsOf(form->state.current), start);
    EXPECT_EQ(cellsOf(form->state.current).size(), 5u);
    EXPECT_GT(blackCount(), 0);
}

// The first message ends in a character above the full stop and gains one; the second already has
// its stop and is shown unchanged. The click afterwards shows that the window still handles events
// and adds no message.
TEST_F(WindowTest, EscapingExceptionIsShownAndTheWindowGoesOn) {
    TApplication::Guard([] { throw EConvertError(QStringLiteral("'abc' は整数ではありません")); });
    TApplication::Guard([] { throw Exception(QStringLiteral("Ends with a stop.")); });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringLiteral("'abc' は整数ではありません."));
    EXPECT_EQ(shown[1], QStringLiteral("Ends with a stop."));
    EXPECT_TRUE(form->isVisible());
    click(form->Button_ConwayLGStep);
    EXPECT_EQ(shown.size(), 2u);
}

// Only the last character decides, compared by its code. The slash, the digit 0 and ん come after
// the full stop and get one added; the hyphen, comma, exclamation mark, closing bracket and space
// come before it and do not. A final full stop and an empty message are left as they are.
TEST(ExceptionDisplay, AddsAFullStopAfterCharactersAboveIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},      {"abc", "abc."}, {"abc.", "abc."}, {"a-", "a-"}, {"a,", "a,"}, {"a!", "a!"},
        {"a/", "a/."}, {"a0", "a0."},   {"ん", "ん."},    {"x)", "x)"}, {"x ", "x "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionDisplayText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
}

// The modal box blocks Guard() until it is closed, so a timer started beforehand finds it from
// inside its own event loop, copies its properties and closes it. The checks run on the copies
// after Guard() has returned.
TEST(ExceptionDisplay, IsACriticalBoxWithOneOkButtonAndNoTitleOfItsOwn) {
    TApplication::SetExceptionDisplay(nullptr); // the real, modal one
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttonCount = 0;
    QMessageBox::StandardButtons standard;
    // Answers the box once its modal loop runs.
    QTimer poll;
    // The lambda writes to the locals above by reference. They are declared before poll and so
    // outlive it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // The application may have other top-level widgets, and a box that is not yet visible
            // is left for the next timeout.
            if (!box || !box->isVisible())
                continue;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttonCount = box->buttons().size();
            standard = box->standardButtons();
            // Ends the modal loop with Ok as its result, which lets Guard() return.
            box->done(QMessageBox::Ok);
        }
    });
    // Must come before Guard(), which does not return while the box is open.
    poll.start(10);
    TApplication::Guard([] { throw EConvertError(QStringLiteral("'x' は整数ではありません")); });
    EXPECT_EQ(text, QStringLiteral("'x' は整数ではありません."));
    EXPECT_EQ(title, QString());
    // What the title bar shows instead, rather than the program file's name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Marovine"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttonCount, 1);
    EXPECT_EQ(standard, QMessageBox::Ok);
}
