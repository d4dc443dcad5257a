// A scroll box that is a container only. Qt's scroll area is a stop of the
// Tab order of its own, where nothing shows that it has the focus; this one
// takes none. A control inside that the keyboard gives the focus is scrolled
// into view, whether the focus came from inside the box or from outside it;
// one that a click gives the focus stays where it is, so that the button
// under the pointer is still there when the button is released.
#pragma once

#include <QScrollArea>

class TScrollBox : public QScrollArea {
  public:
    explicit TScrollBox(QWidget* parent = nullptr);
};
