// A push button whose frame the windows style draws whole at fractional
// scale factors.
//
// Qt 6.4's windowsvista style draws a button's themed frame straight into
// the window's backing store, in a rectangle it rounds from the widget's
// fractional device position and size, while the widget's own clip is
// rounded on its own: at 125 % (under Wine, 120 DPI) the frame came out a
// device pixel wider than the clip and every button lost its right border
// line. At a fractional factor this button asks the style for a frame one
// layout pixel short of its right and bottom edges, which stays inside the
// clip; its size, place and what it answers to are unchanged. Elsewhere it
// is a plain QPushButton.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
