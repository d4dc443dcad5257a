// The program entry: the application, the main window, the event loop.
#include "platform/RunningInstance.h"
#include "platform/TApplication.h"
#include "window/Unit_Marovine.h"

int main(int argc, char* argv[]) {
    RunningInstance_Announce();
    TApplication Application(argc, argv);
    try {
        Application.Initialize();
        Application.CreateForm(Form_Marovine);
        Application.Run();
    } catch (const Exception&) {
        // Shown in place: neither way needs memory to reach the display.
        Application.ShowCurrentException();
    } catch (...) {
        // Any other exception stands as a platform one with no message.
        Application.ShowMessage(QString());
    }
    return 0;
}
