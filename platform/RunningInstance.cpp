#include "platform/RunningInstance.h"

#ifdef _WIN32
#include <windows.h>
#endif

void RunningInstance_Announce() {
#ifdef _WIN32
    // Never closed: the handle must live exactly as long as the process. A
    // failure only costs the installer's question, so it is not reported.
    CreateMutexW(nullptr, FALSE, RunningInstance_MutexName);
#endif
}
