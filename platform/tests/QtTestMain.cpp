// GoogleTest main for the window tests: one application for the whole run,
// on the offscreen platform unless told otherwise.
#include "platform/TApplication.h"

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <QFont>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A native message box in a test run waits for a click nobody can give: Qt
// shows one, for instance, before its fatal message when it finds no
// platform plugin, and the run would hang without a word. Any such box
// instead prints its text and fails the run at once.
LRESULT CALLBACK failOnNativeBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t kind[16] = {};
        GetClassNameW(window, kind, 16);
        if (lstrcmpW(kind, L"#32770") == 0) {
            wchar_t text[4096] = {};
            GetDlgItemTextW(window, 0xFFFF, text, 4096);
            std::fwprintf(stderr, L"A message box would wait for a click: %ls\n", text);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    SetWindowsHookExW(WH_CBT, failOnNativeBox, nullptr, GetCurrentThreadId());
    // Qt's messages to the test's output, not to the debugger's.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    // Qt's offscreen platform reads fonts from a folder, on Windows by
    // default one in Qt's own prefix that holds none, and every text would
    // be measured in boxes: it gets the system's fonts instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
#ifdef Q_OS_WIN
    // It also asks for "Sans Serif", which no Windows font is called, and
    // would fall back to the first family it has: it gets the system's
    // dialog font, which the windows platform's widgets use.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        QFont::insertSubstitution(QStringLiteral("Sans Serif"),
                                  QString::fromWCharArray(metrics.lfMessageFont.lfFaceName));
#endif
    return RUN_ALL_TESTS();
}
