// The form description of the main window: every component by its name, kind,
// parent, position, size and caption, and the main menu. Building it is what
// the platform's form constructor does before the window's own construction.
#pragma once

#include <QMainWindow>

// Holds the window's components as public pointers, which the derived TForm_Marovine reads and
// wires to its handlers. That class's constructor uses them at once, so this base constructor must
// have created them by then. The component types are only declared here, so code that calls into
// one includes its header itself.
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TImage;
class TPanel;
class TTimer;

class TFormDescription_Marovine : public QMainWindow {
  public:
    explicit TFormDescription_Marovine(QWidget* Owner);

    QTabWidget* PageControl_Marovine;
    QWidget* TabSheet_ConwayLG;
    QScrollArea* ScrollBox_ConwayLGControl;
    QWidget* Panel_ConwayLGControl;
    // The caption follows the timer: "Disable" while it runs, "Active" once it is stopped or a
    // drawing fails.
    QPushButton* Button_ConwayLGAnim;
    QPushButton* Button_ConwayLGReset;
    QPushButton* Button_ConwayLGStep;
    QPushButton* Button_ConwayLGAdjust;
    QLabel* Label_ConwayLGScale;
    // Typing changes nothing until Return is pressed; Adjust overwrites the text with the scale it
    // computes.
    QLineEdit* Edit_ConwayLGScale;
    QLabel* Label_ConwayLGWait;
    QLineEdit* Edit_ConwayLGWait;
    TPanel* Panel_ConwayLGAnim;
    TImage* Image_ConwayLG;
    // As the Sender of its own tick it makes the handler step the world after drawing; other
    // senders only redraw.
    TTimer* Timer_ConwayLG;

    QMenuBar* MainMenu_Marovine;
    QMenu* File_Marovine;
    QAction *New_Marovine, *Open_Marovine, *Save_Marovine, *SaveAs_Marovine, *N1_Marovine,
        *Print_Marovine, *PrintSetup_Marovine, *N2_Marovine, *Exit_Marovine;
    QMenu* Edit_Marovine;
    QAction *Undo_Marovine, *Repeatcommand_Marovine, *N3_Marovine, *Cut_Marovine, *Copy_Marovine,
        *Paste_Marovine, *PasteSpecial_Marovine, *N4_Marovine, *Find_Marovine, *Replace_Marovine,
        *GoTo_Marovine, *N5_Marovine, *Links_Marovine, *Object_Marovine;
    QMenu* Window_Marovine;
    QAction *NewWindow_Marovine, *Tile_Marovine, *Cascade_Marovine, *ArrangeAll_Marovine,
        *N6_Marovine, *Hide_Marovine, *Show_Marovine;
    QMenu* Help_Marovine;
    QAction *Contents_Marovine, *Index_Marovine, *Commands_Marovine, *Procedures_Marovine,
        *Keyboard_Marovine, *SearchforHelpOn_Marovine, *Tutorial_Marovine, *HowtoUseHelp_Marovine,
        *About_Marovine;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool fitted_ = false;
};
