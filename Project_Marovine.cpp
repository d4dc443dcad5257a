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
        Application.ShowException(std::current_exception());
    } catch (...) {
        Application.ShowException(std::make_exception_ptr(Exception(QString())));
    }
    return 0;
}
