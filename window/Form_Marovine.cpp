/*
 * Builds the main window: a menu bar over a tab page that holds a column of controls of fixed
 * width beside a drawing area that takes the remaining room. The constructor creates the widgets
 * from the outside in, mostly through small helpers that name each object, and leaves them in
 * members for other code to use; it connects no handlers. Sizes flow upwards, from the tab page's
 * hint to the resize that ends the constructor. The first show then measures the page and corrects
 * the window once, because the style's share of the room is known only after layout.
 */
#include "window/Form_Marovine.h"

#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/TPanel.h"
#include "platform/TScrollBox.h"
#include "platform/TTimer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>

namespace {

// The drawing area's designed size: several behaviours are stated for it.
constexpr QSize drawingArea(428, 428);
// The scroll box, its panel, the drawing panel's starting place, the page's size hint and the
// correction in showEvent all use this width, so they change together.
constexpr int controlWidth = 204;

// Returns the object with its own type, so that creating, naming and storing fit in one
// expression. The name is read as Latin-1 and the captions elsewhere as UTF-8.
template <class T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The geometry is in the parent's coordinates and stays as given, since the control panel has no
// layout to move its children.
QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* b = named(new TButton(QString::fromUtf8(caption), parent), name);
    b->setGeometry(geometry);
    return b;
}

// The designed label boxes were measured for a smaller font than today's
// desktops use: keep their place, and widen them to the caption if need be
// so it is not cut off.
QLabel* label(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* l = named(new QLabel(QString::fromUtf8(caption), parent), name);
    // Setting the width or height of a QRect keeps its top left corner, so the label grows right
    // and down. The label "wait", designed 21 wide at x 44, has 36 pixels before it meets its
    // field at x 80.
    geometry.setWidth(std::max(geometry.width(), l->sizeHint().width()));
    geometry.setHeight(std::max(geometry.height(), l->sizeHint().height()));
    l->setGeometry(geometry);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect geometry) {
    auto* e = named(new QLineEdit(parent), name);
    e->setGeometry(geometry);
    return e;
}

// The menu owns the action it returns. Without a shortcut the entry has only the letter marked by
// & in its caption.
QAction* entry(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr) {
    QAction* a = named(menu->addAction(QString::fromUtf8(caption)), name);
    if (shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return a;
}

QAction* separator(QMenu* menu, const char* name) {
    return named(menu->addSeparator(), name);
}

// The tab page asks for exactly the control panel beside the drawing area, so
// the window's own size follows from its content whatever the style's tab bar
// and menu bar heights.
class TTabSheet : public QWidget {
  public:
    using QWidget::QWidget;
    // 632 by 428. The tab widget and the main window add their own parts to this hint, and the
    // constructor's last line sizes the window by the sum.
    QSize sizeHint() const override {
        return QSize(controlWidth + drawingArea.width(), drawingArea.height());
    }
};

} // namespace

TFormDescription_Marovine::TFormDescription_Marovine(QWidget* Owner) : QMainWindow(Owner) {
    setObjectName(QStringLiteral("Form_Marovine"));
    setWindowTitle(QStringLiteral("Marovine"));
    // The installed icon, as the desktop shows it, in the title bar too.
    // The resources hold one folder a size, as the build put them there.
    QIcon icon;
    // Each folder's name takes the place of %1, and QIcon later picks the picture that suits the
    // size asked for. With no folders the list is empty and the icon stays null.
    for (const QString& size : QDir(QStringLiteral(":/icons")).entryList(QDir::Dirs))
        icon.addFile(QStringLiteral(":/icons/%1/org.marovine.Marovine.png").arg(size));
    setWindowIcon(icon);
    move(192, 113);

    PageControl_Marovine = named(new QTabWidget(this), "PageControl_Marovine");
    setCentralWidget(PageControl_Marovine);

    TabSheet_ConwayLG = named(new TTabSheet(PageControl_Marovine), "TabSheet_ConwayLG");
    PageControl_Marovine->addTab(TabSheet_ConwayLG, QStringLiteral("Conway Life Game"));
    PageControl_Marovine->setCurrentWidget(TabSheet_ConwayLG);
    auto* page = new QHBoxLayout(TabSheet_ConwayLG);
    // Margins or spacing would take room from the two columns, and the hint of 204 + 428 would no
    // longer leave the drawing area its 428.
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    ScrollBox_ConwayLGControl =
        named(new TScrollBox(TabSheet_ConwayLG), "ScrollBox_ConwayLGControl");
    ScrollBox_ConwayLGControl->setFrameShape(QFrame::NoFrame);
    ScrollBox_ConwayLGControl->setFixedWidth(controlWidth);
    // The panel keeps its own size instead of following the box, so a window too low for it gets a
    // scroll bar and the controls are not squeezed.
    ScrollBox_ConwayLGControl->setWidgetResizable(false);
    page->addWidget(ScrollBox_ConwayLGControl);

    // Its size is the scroll box's range: 204 across, 428 down.
    Panel_ConwayLGControl = named(new QWidget, "Panel_ConwayLGControl");
    // The children are placed by hand and there is no layout to work out a size, so the panel must
    // be given one.
    Panel_ConwayLGControl->setFixedSize(controlWidth, drawingArea.height());
    // The buttons are 75 by 25 on rows 28 apart, and the second column starts at x 80. The fields
    // end at 181, inside the panel's 204.
    Button_ConwayLGAnim =
        button(Panel_ConwayLGControl, "Button_ConwayLGAnim", "Active", {0, 0, 75, 25});
    Button_ConwayLGReset =
        button(Panel_ConwayLGControl, "Button_ConwayLGReset", "Reset", {80, 0, 75, 25});
    Button_ConwayLGStep =
        button(Panel_ConwayLGControl, "Button_ConwayLGStep", "Step", {0, 28, 75, 25});
    Button_ConwayLGAdjust =
        button(Panel_ConwayLGControl, "Button_ConwayLGAdjust", "Adjust", {0, 56, 75, 25});
    Label_ConwayLGScale =
        label(Panel_ConwayLGControl, "Label_ConwayLGScale", "scale", {44, 88, 27, 12});
    Edit_ConwayLGScale = edit(Panel_ConwayLGControl, "Edit_ConwayLGScale", {80, 84, 101, 20});
    Label_ConwayLGWait =
        label(Panel_ConwayLGControl, "Label_ConwayLGWait", "wait", {44, 112, 21, 12});
    Edit_ConwayLGWait = edit(Panel_ConwayLGControl, "Edit_ConwayLGWait", {80, 108, 101, 20});
    // Assistive technology names each field by its label and reads the one
    // as the label of the other.
    Label_ConwayLGScale->setBuddy(Edit_ConwayLGScale);
    Label_ConwayLGWait->setBuddy(Edit_ConwayLGWait);
    // The panel was created without a parent; from here on the scroll box owns it and deletes it.
    ScrollBox_ConwayLGControl->setWidget(Panel_ConwayLGControl);

    Panel_ConwayLGAnim = named(new TPanel(TabSheet_ConwayLG), "Panel_ConwayLGAnim");
    // Only a starting geometry, equal to what the layout gives at the designed size; the layout
    // sets it from then on.
    Panel_ConwayLGAnim->setGeometry(QRect(QPoint(controlWidth, 0), drawingArea));
    Panel_ConwayLGAnim->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch of 1 gives this panel the extra width when the window grows, while the control
    // column stays at 204.
    page->addWidget(Panel_ConwayLGAnim, 1);

    Image_ConwayLG = named(new TImage(Panel_ConwayLGAnim), "Image_ConwayLG");
    Image_ConwayLG->setGeometry(QRect(QPoint(0, 0), drawingArea));
    // The drawing area has no caption: assistive technology reads these.
    Image_ConwayLG->setAccessibleName(QStringLiteral("Life grid"));
    Image_ConwayLG->setAccessibleDescription(
        QStringLiteral("Click a cell to turn it on or off. Drag to move the view."));
    Panel_ConwayLGAnim->ClientChild = Image_ConwayLG;

    Timer_ConwayLG = named(new TTimer(this), "Timer_ConwayLG");
    // The timer leaves the constructor stopped, so nothing ticks until it is enabled elsewhere.
    Timer_ConwayLG->SetEnabled(false);
    Timer_ConwayLG->SetInterval(100);

    // Tab order follows the panel's table; the labels take no focus.
    setTabOrder(Button_ConwayLGAnim, Button_ConwayLGReset);
    setTabOrder(Button_ConwayLGReset, Button_ConwayLGStep);
    setTabOrder(Button_ConwayLGStep, Button_ConwayLGAdjust);
    setTabOrder(Button_ConwayLGAdjust, Edit_ConwayLGScale);
    setTabOrder(Edit_ConwayLGScale, Edit_ConwayLGWait);

    MainMenu_Marovine = named(new QMenuBar(this), "MainMenu_Marovine");
    setMenuBar(MainMenu_Marovine);

    // The letters after & differ within each menu and among the four menu titles; a new entry
    // needs one that its menu has not used, or the key would no longer pick a single entry.
    File_Marovine = named(MainMenu_Marovine->addMenu(QStringLiteral("&File")), "File_Marovine");
    New_Marovine = entry(File_Marovine, "New_Marovine", "&New");
    Open_Marovine = entry(File_Marovine, "Open_Marovine", "&Open...");
    Save_Marovine = entry(File_Marovine, "Save_Marovine", "&Save");
    SaveAs_Marovine = entry(File_Marovine, "SaveAs_Marovine", "Save &As...");
    N1_Marovine = separator(File_Marovine, "N1_Marovine");
    Print_Marovine = entry(File_Marovine, "Print_Marovine", "&Print...");
    PrintSetup_Marovine = entry(File_Marovine, "PrintSetup_Marovine", "P&rint Setup...");
    N2_Marovine = separator(File_Marovine, "N2_Marovine");
    Exit_Marovine = entry(File_Marovine, "Exit_Marovine", "E&xit");

    Edit_Marovine = named(MainMenu_Marovine->addMenu(QStringLiteral("E&dit")), "Edit_Marovine");
    // Undo, Cut, Copy and Paste are the entries with shortcuts. While one of the text fields has
    // the focus, QLineEdit claims these keys for its own editing, and the menu's action is not
    // triggered.
    Undo_Marovine = entry(Edit_Marovine, "Undo_Marovine", "&Undo", "Ctrl+Z");
    Repeatcommand_Marovine = entry(Edit_Marovine, "Repeatcommand_Marovine", "&Repeat <command>");
    N3_Marovine = separator(Edit_Marovine, "N3_Marovine");
    Cut_Marovine = entry(Edit_Marovine, "Cut_Marovine", "Cu&t", "Ctrl+X");
    Copy_Marovine = entry(Edit_Marovine, "Copy_Marovine", "&Copy", "Ctrl+C");
    Paste_Marovine = entry(Edit_Marovine, "Paste_Marovine", "&Paste", "Ctrl+V");
    PasteSpecial_Marovine = entry(Edit_Marovine, "PasteSpecial_Marovine", "Paste &Special...");
    N4_Marovine = separator(Edit_Marovine, "N4_Marovine");
    Find_Marovine = entry(Edit_Marovine, "Find_Marovine", "&Find...");
    Replace_Marovine = entry(Edit_Marovine, "Replace_Marovine", "R&eplace...");
    GoTo_Marovine = entry(Edit_Marovine, "GoTo_Marovine", "&Go To...");
    N5_Marovine = separator(Edit_Marovine, "N5_Marovine");
    Links_Marovine = entry(Edit_Marovine, "Links_Marovine", "Lin&ks...");
    Object_Marovine = entry(Edit_Marovine, "Object_Marovine", "&Object");

    Window_Marovine =
        named(MainMenu_Marovine->addMenu(QStringLiteral("&Window")), "Window_Marovine");
    NewWindow_Marovine = entry(Window_Marovine, "NewWindow_Marovine", "&New Window");
    Tile_Marovine = entry(Window_Marovine, "Tile_Marovine", "&Tile");
    Cascade_Marovine = entry(Window_Marovine, "Cascade_Marovine", "&Cascade");
    ArrangeAll_Marovine = entry(Window_Marovine, "ArrangeAll_Marovine", "&Arrange All");
    N6_Marovine = separator(Window_Marovine, "N6_Marovine");
    Hide_Marovine = entry(Window_Marovine, "Hide_Marovine", "&Hide");
    Show_Marovine = entry(Window_Marovine, "Show_Marovine", "&Show...");

    Help_Marovine = named(MainMenu_Marovine->addMenu(QStringLiteral("Hel&p")), "Help_Marovine");
    Contents_Marovine = entry(Help_Marovine, "Contents_Marovine", "&Contents");
    Index_Marovine = entry(Help_Marovine, "Index_Marovine", "&Index");
    Commands_Marovine = entry(Help_Marovine, "Commands_Marovine", "Co&mmands");
    Procedures_Marovine = entry(Help_Marovine, "Procedures_Marovine", "&Procedures");
    Keyboard_Marovine = entry(Help_Marovine, "Keyboard_Marovine", "&Keyboard");
    SearchforHelpOn_Marovine =
        entry(Help_Marovine, "SearchforHelpOn_Marovine", "&Search for Help On");
    Tutorial_Marovine = entry(Help_Marovine, "Tutorial_Marovine", "&Tutorial");
    HowtoUseHelp_Marovine = entry(Help_Marovine, "HowtoUseHelp_Marovine", "&How to Use Help");
    About_Marovine = entry(Help_Marovine, "About_Marovine", "&About...");

    // The focus starts on the tabs, so that keys pressed right after opening do not change the
    // scale or wait field.
    PageControl_Marovine->setFocus();
    // This comes last because the hint counts the menu bar, the tabs and the page, which all have
    // to be in place.
    resize(sizeHint());
}

// Corrects the size on the first show only. Later shows, as after hiding the window, must keep the
// size the user has given it.
void TFormDescription_Marovine::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (fitted_)
        return;
    // Set before the resize below, so that a show event arriving meanwhile cannot correct the size
    // a second time.
    fitted_ = true;
    // The tab bar, frames and menu bar take what the style says: once the
    // window is laid out, correct its size by what the page really got.
    if (QLayout* pageLayout = TabSheet_ConwayLG->layout())
        pageLayout->activate();
    // Read only after the page's layout has been activated, so that pending layout work is done.
    const QSize page = TabSheet_ConwayLG->size();
    // The window changes by what the page lacks or has too much: a page of 636 by 420 against the
    // wanted 632 by 428 makes the window 4 narrower and 8 higher.
    const QSize wanted(controlWidth + drawingArea.width(), drawingArea.height());
    if (page != wanted)
        resize(size() + wanted - page);
}
