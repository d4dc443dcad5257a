// The real window, shown offscreen, and its timer tick measured beside a
// walk of the list it steps.
#pragma once

#include "bench/Bench.h"
#include "platform/TApplication.h"
#include "window/Unit_Marovine.h"

#include <QObject>

#include <memory>

// Counts the paint events the image is sent, to show that a repaint ran.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class BenchWindow {
  public:
    BenchWindow() = default;
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // Makes the application and the window, once a process. A scale factor
    // is set before the application is made, as a user's QT_SCALE_FACTOR
    // would be; 0 leaves the environment's. False, with the problem
    // recorded, when the window cannot be measured.
    bool open(Bench& bench, int scaleFactor = 0);
    TForm_Marovine& form() { return *form_; }
    const TForm_Marovine& form() const { return *form_; }
    int paints() const { return counter_.paints; }

  private:
    int argc_ = 1;
    char name_[15] = "marovine_bench";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> application_;
    std::unique_ptr<TForm_Marovine> form_;
    PaintCounter counter_;
};

// The window's timer tick with the repaint it asks for made to happen now;
// state.current is reset to the cells before each, untimed, or, in a row, only
// before the first: then each tick steps the generation the last one made, as
// the running animation does, and its cost is per cell of that generation.
// Redraw only: the same tick without its step.
Row measureTick(Bench& bench, BenchWindow& window, const Cells& cells, double scale, int reps,
                int* timedPaints, bool inARow = false, bool redrawOnly = false);

// The share of the cells whose centres the view puts on the picture.
double shareOnPicture(const TForm_Marovine& form, const Cells& cells);
