#include "platform/TApplication.h"

#include "platform/Accessible.h"
#include "platform/MessageIcon.h"

#include <QMessageBox>
#include <QWidget>
#include <new>

namespace {

void criticalBox(const QString& text) {
    // No caption text of our own: the platform decides the title bar, which
    // on Windows and Linux alike shows the application's name then.
    // QMessageBox::critical's box, with its icon at the screen's resolution.
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    SharpenMessageIcon(box);
    box.exec();
}

TApplication::ExceptionDisplay& display() {
    static TApplication::ExceptionDisplay current = criticalBox;
    return current;
}

} // namespace

QString ExceptionDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

// The name as it is written, not the program file's: the toolkit titles a
// window without a title of its own, the exception display's box, with it.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Marovine"));
    // Before any window, so that all of its widgets are described by them.
    InstallAccessibleInterfaces();
}

// The window goes first, while the application it belongs to still exists.
TApplication::~TApplication() {
    mainForm_.reset();
}

void TApplication::Run() {
    if (mainForm_) {
        mainForm_->show();
        // The last window closing ends the loop, as the main form's close does.
        exec();
    }
}

void TApplication::ShowException(const std::exception_ptr& error) {
    ShowMessage(ExceptionMessage(error));
}

void TApplication::ShowMessage(const QString& message) {
    display()(ExceptionDisplayText(message));
}

void TApplication::SetExceptionDisplay(ExceptionDisplay newDisplay) {
    display() = newDisplay ? std::move(newDisplay) : ExceptionDisplay(criticalBox);
}

void TApplication::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowMessage(ExceptionMessage(std::current_exception()));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
