/* Holds a file open as a program holds its own files while it runs, without
 * letting it be deleted, for at most the given seconds:
 *   hold-file.exe FILE SECONDS
 * Prints "held" once it holds the file; exits 1 if it cannot open it. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    puts("held");
    fflush(stdout);
    Sleep(1000 * (DWORD)_wtoi(argv[2]));
    CloseHandle(file);
    return 0;
}
