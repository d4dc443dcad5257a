// What the installer and the uninstaller look for: the mutex of the running
// program, by its name, from another handle as another process opens it.
#include "platform/RunningInstance.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// The installer's test: open for waiting, the least it may ask for.
HANDLE OpenByName() {
    return OpenMutexW(SYNCHRONIZE, FALSE, RunningInstance_MutexName);
}

TEST(RunningInstanceTest, MutexIsThereOnlyOnceAnnouncedAndOutlivesRepeats) {
    ASSERT_EQ(OpenByName(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    RunningInstance_Announce();
    RunningInstance_Announce();
    HANDLE seen = OpenByName();
    ASSERT_NE(seen, nullptr);
    CloseHandle(seen);
    // The installer's look closed its own handle; the program's stays.
    seen = OpenByName();
    EXPECT_NE(seen, nullptr);
    CloseHandle(seen);
}

} // namespace
