// The application object: Qt lets no C++ exception cross its event loop, so
// every way from Qt into our handlers goes through Guard(), which hands an
// escaping exception to the exception display and lets the window go on.
#pragma once

#include <QApplication>
#include <QString>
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
    void ShowException(const std::exception_ptr& error);

    // Runs an event handler; whatever it throws goes to the exception display.
    static void Guard(const std::function<void()>& handler);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaceable so that tests can record messages instead of blocking on a
    // modal box. Receives the text with the full stop already applied.
    using ExceptionDisplay = std::function<void(const QString& text)>;
    static void SetExceptionDisplay(ExceptionDisplay display);
    static void ShowMessage(const QString& message);

  private:
    std::unique_ptr<QWidget> mainForm_;
};

// A message of the exception: the platform's own, or what a standard one says.
QString ExceptionMessage(const std::exception_ptr& error);
