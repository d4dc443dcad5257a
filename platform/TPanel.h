// A panel whose client-aligned child follows its size before the resize
// handler runs, so the handler sees the child's new size.
#pragma once

#include <QWidget>
#include <functional>

class TPanel : public QWidget {
  public:
    explicit TPanel(QWidget* parent = nullptr);
    QWidget* ClientChild = nullptr;
    std::function<void(QObject*)> OnResize;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};
