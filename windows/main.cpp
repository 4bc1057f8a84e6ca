#include "windows/main_window.h"
#include "windows/translations.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <string>

namespace {

// First of all, before any static initialiser (Asio's starts Winsock): every DLL loaded by
// name, by this program or by Windows' own DLLs on its behalf, comes from System32, never
// from the program's folder or the current one. The program imports only KnownDLLs at its
// start, which Windows takes from System32 anyway; the others are loaded on first use.
[[gnu::constructor(101)]] void loadDllsFromSystem32Only() {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A window that Windows could not make: say why, in Windows' own words and language,
// rather than end unseen.
int reportFailure(DWORD error) {
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    std::wstring text = reason ? reason : L"Error " + std::to_wstring(error);
    LocalFree(reason);
    MessageBoxW(nullptr, text.c_str(), L"Quendra Finder", MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // Opening a page with ShellExecute, and telling screen readers more, both need COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);
    windows::useLanguage(windows::userLanguages());

    windows::MainWindow window;
    if (!window.handle())
        return reportFailure(GetLastError());
    ShowWindow(window.handle(), showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!window.handleKeys(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
