/* The bare job of reading dates under Windows, for comparison: lists
 * DIRECTORY with FindFirstFileW, then opens each of its files with
 * CreateFileW, reads its first 64 KB with ReadFile and closes it, nothing
 * else. Prints the seconds that took, start-up left out.
 *
 * Usage: win32-read-loop DIRECTORY */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

enum { kHead = 64 * 1024 };

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: win32-read-loop DIRECTORY\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);

    size_t length = wcslen(argv[1]);
    wchar_t *pattern = malloc((length + 3) * sizeof *pattern);
    swprintf(pattern, length + 3, L"%ls\\*", argv[1]);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "win32-read-loop: cannot list the directory\n");
        return 2;
    }
    wchar_t **paths = NULL;
    size_t count = 0, size = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (count == size) {
            size = size ? size * 2 : 1024;
            paths = realloc(paths, size * sizeof *paths);
        }
        size_t pathLength = length + 1 + wcslen(found.cFileName) + 1;
        paths[count] = malloc(pathLength * sizeof **paths);
        swprintf(paths[count], pathLength, L"%ls\\%ls", argv[1], found.cFileName);
        ++count;
    } while (FindNextFileW(find, &found));
    FindClose(find);

    static char buffer[kHead];
    size_t failures = 0;
    for (size_t i = 0; i < count; ++i) {
        HANDLE file = CreateFileW(paths[i], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD read = 0;
        if (file == INVALID_HANDLE_VALUE || !ReadFile(file, buffer, kHead, &read, NULL)) ++failures;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    QueryPerformanceCounter(&end);
    printf("%.3f\n", (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    if (failures) fprintf(stderr, "win32-read-loop: %lu files not read\n", (unsigned long)failures);
    return failures ? 1 : 0;
}
