// GoogleTest main for the window tests: one application for the whole run,
// on the offscreen platform unless told otherwise, at the scale factor of
// its argument --scale-factor=F (1 without it). The factor is set here, in
// the program, since Wine hands a Windows program no QT_* variable.
#include "platform/TApplication.h"

#include <gtest/gtest.h>

#include <cstring>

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
    constexpr const char* kFactor = "--scale-factor=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFactor, std::strlen(kFactor)) != 0)
            continue;
        qputenv("QT_SCALE_FACTOR", argv[i] + std::strlen(kFactor));
        for (int j = i; j < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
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
