// The main window: the simulator state, the view, the drawing bitmap and the
// handlers of every event. Handlers read like the steps they carry out and
// leave the work to the engine and the geometry.
#pragma once

#include "geometry/Vector2.h"
#include "life/ConwayLG.h"
#include "platform/TImage.h"
#include "window/Form_Marovine.h"

#include <cstdint>
#include <memory>

struct ConwayLGs_t {
    ConwayLG_t current;   // drawn and evolved
    ConwayLG_t saved;     // what Reset restores
    Vector2_t dragAnchor; // image pixels of the last press or drag step
    Vector2_t offset;     // view offset in cell units
    double scale;         // pixels per cell
    int32_t dragState;    // -1 idle, 1 pressed, 0 dragged since the press

    ConwayLGs_t();
    ~ConwayLGs_t();
    ConwayLGs_t(const ConwayLGs_t&) = delete;
    ConwayLGs_t& operator=(const ConwayLGs_t&) = delete;
};

class TForm_Marovine : public TFormDescription_Marovine {
  public:
    explicit TForm_Marovine(QWidget* Owner);
    ~TForm_Marovine() override;

    void Timer_ConwayLGTimer(QObject* Sender);
    void Button_ConwayLGAnimClick(QObject* Sender);
    void Button_ConwayLGResetClick(QObject* Sender);
    void Button_ConwayLGStepClick(QObject* Sender);
    void Button_ConwayLGAdjustClick(QObject* Sender);
    void Edit_ConwayLGScaleReturnPressed(QObject* Sender);
    void Edit_ConwayLGWaitReturnPressed(QObject* Sender);
    void Panel_ConwayLGAnimResize(QObject* Sender);
    void Image_ConwayLGMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift,
                                 int X, int Y);
    void Image_ConwayLGMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Image_ConwayLGMouseUp(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift,
                               int X, int Y);

    std::unique_ptr<TBitmap> bitmap;
    Affine2_t view;       // cells to the picture's pixels, the screen's own
    Affine2_t layoutView; // the same in the layout's pixels, for a drag
    ConwayLGs_t state;

  private:
    void drawCells(TCanvas& canvas);
    // Turns the cell on or off in current and, while the animation is
    // stopped, records the edit in saved: both, or for want of memory
    // neither.
    void toggleCell(int32_t x, int32_t y);
};

extern TForm_Marovine* Form_Marovine;
