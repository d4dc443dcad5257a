// Preloaded into the real program by its start-and-close test: once the
// event loop runs, the windows are closed as a user would close them.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

void closeSoon() {
    QTimer::singleShot(300, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->close();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeSoon)
