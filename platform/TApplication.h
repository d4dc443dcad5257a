// The application object: Qt lets no C++ exception cross its event loop, so
// every way from Qt into our handlers goes through Guard(), which hands an
// escaping exception to the exception display and lets the window go on.
//
// The display must work when the failure it reports has used up memory.
// Guard calls the handler where it is, so dispatch allocates nothing. The
// application holds a reserve of memory from its start, a part of it given
// back just before the box is built, and all taken again after it closes.
// Everything on the display's way is caught: should the box still fail, the
// text goes to the standard error stream, written without allocating, and
// the window goes on.
//
// Qt's own libraries are built without exception tables, so a box that fails
// half built may leave Qt unsound: the reserve is what keeps that from
// happening, and the stream is only the last way out.
#pragma once

#include <QApplication>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

// The platform's exception: a message to show.
class Exception : public std::exception {
  public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    QString message_;
    QByteArray utf8_;
};

// Text that a conversion of the edit fields rejected.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// The text the exception display shows: a full stop is added to a non-empty
// message whose last character sorts above ".".
QString ExceptionDisplayText(const QString& message);

class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Nothing to prepare before the main window: Qt did it in the constructor.
    void Initialize() {}
    // Creates the main window; it lives until the application shuts down.
    template <class Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>(nullptr);
        reference = form.get();
        mainForm_ = std::move(form);
    }
    // Shows the main window and runs the event loop until it closes.
    void Run();

    // Shows an exception's message in the exception display.
    static void ShowException(const std::exception_ptr& error) noexcept;

    // Runs an event handler; whatever it throws goes to the exception display.
    template <class Handler> static void Guard(Handler&& handler) noexcept {
        try {
            handler();
        } catch (...) {
            ShowCurrentException();
        }
    }
    // Shows the exception being handled; only inside a catch handler.
    static void ShowCurrentException() noexcept;

    bool notify(QObject* receiver, QEvent* event) override;

    // While one lives, a std::bad_alloc from an event that Qt sends at once
    // goes back to the code that asked for it, not to the display: for a
    // caller that handles the failure itself (the image's repaint, which
    // is painted again later rather than reported).
    class PassOnExceptions {
      public:
        PassOnExceptions() noexcept { ++passOnDepth_; }
        ~PassOnExceptions() { --passOnDepth_; }
        PassOnExceptions(const PassOnExceptions&) = delete;
        PassOnExceptions& operator=(const PassOnExceptions&) = delete;
    };

    // Replaceable so that tests can record messages instead of blocking on a
    // modal box. Receives the text with the full stop already applied.
    using ExceptionDisplay = std::function<void(const QString& text)>;
    static void SetExceptionDisplay(ExceptionDisplay display);
    static void ShowMessage(const QString& message) noexcept;

    // The memory held back for the display, in bytes, and whether all of it
    // is held.
    static constexpr std::size_t kDisplayReserve = std::size_t{16} << 20;
    static bool HoldsDisplayReserve() noexcept;

  private:
    static inline int passOnDepth_ = 0;
    std::unique_ptr<QWidget> mainForm_;
};

// A message of the exception: the platform's own, or what a standard one
// says. Converting the latter may itself run out of memory.
QString ExceptionMessage(const std::exception_ptr& error);
