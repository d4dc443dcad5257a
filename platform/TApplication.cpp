#include "platform/TApplication.h"

#include "platform/Accessible.h"
#include "platform/MessageIcon.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdio>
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

// Memory held back for the display, in parts: each display gives back one,
// so that a failure that comes again before memory has returned still finds
// one. Every page is written once, so that the memory is the process's own
// and not only promised, on Linux and Windows alike.
class Reserve {
  public:
    static constexpr std::size_t kPart = TApplication::kDisplayReserve / 4;
    ~Reserve() { ReleaseAll(); }
    void Take() noexcept {
        for (char*& part : parts_) {
            if (part)
                continue;
            part = static_cast<char*>(::operator new(kPart, std::nothrow));
            if (!part)
                return;
            for (std::size_t at = 0; at < kPart; at += 4096)
                static_cast<volatile char*>(part)[at] = 0;
        }
    }
    void Release() noexcept {
        for (char*& part : parts_)
            if (part) {
                ::operator delete(part);
                part = nullptr;
                return;
            }
    }
    void ReleaseAll() noexcept {
        for (char*& part : parts_) {
            ::operator delete(part);
            part = nullptr;
        }
    }
    bool Held() const noexcept {
        for (const char* part : parts_)
            if (!part)
                return false;
        return true;
    }

  private:
    char* parts_[TApplication::kDisplayReserve / kPart] = {};
};

Reserve reserve;

bool needsFullStop(QStringView message) {
    return !message.isEmpty() && message.back() > QChar(u'.');
}

// The display's last way out: a line on the standard error stream, made in a
// buffer on the stack. Any byte of a character beyond ASCII sorts above ".".
void writeLine(const char* utf8) noexcept {
    std::size_t length = 0;
    while (utf8[length])
        ++length;
    std::fwrite(utf8, 1, length, stderr);
    if (length > 0 && static_cast<unsigned char>(utf8[length - 1]) > '.')
        std::fputc('.', stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void writeLine(QStringView text) noexcept {
    char buffer[256];
    std::size_t used = 0;
    const auto put = [&](unsigned value) {
        if (used == sizeof buffer) {
            std::fwrite(buffer, 1, used, stderr);
            used = 0;
        }
        buffer[used++] = static_cast<char>(value);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | c >> 6);
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | c >> 12);
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | c >> 18);
            put(0x80 | (c >> 12 & 0x3F));
            put(0x80 | (c >> 6 & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    if (needsFullStop(text))
        put('.');
    put('\n');
    std::fwrite(buffer, 1, used, stderr);
    std::fflush(stderr);
}

// The message of the exception being handled. Rethrowing it in place
// allocates nothing, where std::rethrow_exception allocates a new header.
QString currentMessage() {
    try {
        throw;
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

// The same as text of its own, which no step of the display can take away.
const char* currentWhat() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

// Shows the message that makeMessage gives, with the reserve given back for
// the box; should anything on the way throw, fallback writes it instead.
template <class MakeMessage, class Fallback>
void present(MakeMessage makeMessage, Fallback fallback) noexcept {
    reserve.Release();
    try {
        display()(ExceptionDisplayText(makeMessage()));
    } catch (...) {
        fallback();
    }
    reserve.Take();
}

} // namespace

QString ExceptionDisplayText(const QString& message) {
    if (needsFullStop(message))
        return message + u'.';
    return message;
}

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        return currentMessage();
    }
}

// The name as it is written, not the program file's: the toolkit titles a
// window without a title of its own, the exception display's box, with it.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Marovine"));
    // Before any window, so that all of its widgets are described by them.
    InstallAccessibleInterfaces();
    display();
    reserve.Take();
}

// The window goes first, while the application it belongs to still exists.
TApplication::~TApplication() {
    mainForm_.reset();
    reserve.ReleaseAll();
}

void TApplication::Run() {
    if (mainForm_) {
        mainForm_->show();
        // The last window closing ends the loop, as the main form's close does.
        exec();
    }
}

void TApplication::ShowException(const std::exception_ptr& error) noexcept {
    if (!error) {
        ShowMessage(QString());
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        ShowCurrentException();
    }
}

void TApplication::ShowCurrentException() noexcept {
    const char* what = currentWhat();
    present([] { return currentMessage(); }, [what] { writeLine(what); });
}

void TApplication::ShowMessage(const QString& message) noexcept {
    present([&] { return message; }, [&] { writeLine(QStringView(message)); });
}

void TApplication::SetExceptionDisplay(ExceptionDisplay newDisplay) {
    display() = newDisplay ? std::move(newDisplay) : ExceptionDisplay(criticalBox);
}

bool TApplication::HoldsDisplayReserve() noexcept {
    return reserve.Held();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    if (passOnDepth_ > 0) {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            ShowCurrentException();
            return false;
        }
    }
    bool handled = false;
    Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
