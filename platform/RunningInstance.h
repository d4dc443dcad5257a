// Tells Marovine's installer and uninstaller that the program is running, so
// that they ask the user to close it instead of failing on its locked files.
//
// On Windows the program holds a named mutex for as long as its process
// lives: the system closes the handle when the process ends, however it
// ends, which is also when the program's files are unlocked. The installer
// looks for the mutex by name (cmake/nsis/NSIS.template.in, RUNNING_MUTEX);
// a mutex it may not open, held in another user's session, is running too.
// Elsewhere there is nothing to tell: a package manager replaces a running
// program's files.
#pragma once

// The name, in the namespace of every session.
inline constexpr const wchar_t* RunningInstance_MutexName =
    L"Global\\org.marovine.Marovine.Running";

// Announces the running program; once in the process is enough, more is harmless.
void RunningInstance_Announce();
