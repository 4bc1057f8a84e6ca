// Loads uxtheme.dll by name, as Windows' own DLLs load it, without limiting where Windows
// looks: a DLL of that name beside this program runs. It shows that the planted DLLs are
// seen to run wherever a program lets them.
#include <windows.h>

int main() {
    return LoadLibraryW(L"uxtheme.dll") ? 0 : 1;
}
