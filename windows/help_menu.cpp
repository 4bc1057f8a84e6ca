#include "windows/help_menu.h"

#include "presentation/words.h"
#include "windows/translations.h"

namespace windows {
namespace {

// `pattern`, a translated text, with its %1, %2... filled as presentation/ fills every other.
std::wstring filled(const std::wstring& pattern, std::initializer_list<std::string_view> values) {
    return widen(presentation::arg(narrow(pattern), values));
}

void showInformation(HWND window, const std::wstring& title, const std::wstring& text) {
    MessageBoxW(window, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

} // namespace

HMENU createMenuBar() {
    HMENU helpMenu = CreatePopupMenu();
    AppendMenuW(helpMenu, MF_STRING, instructionsCommand,
                translate("HelpMenu", "&Instructions").c_str());
    AppendMenuW(helpMenu, MF_STRING, aboutCommand, translate("HelpMenu", "&About").c_str());
    HMENU menuBar = CreateMenu();
    // From here the bar owns the popup and destroys it along with itself.
    AppendMenuW(menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(helpMenu),
                translate("HelpMenu", "&Help").c_str());
    return menuBar;
}

void showInstructions(HWND window) {
    showInformation(
        window, translate("HelpMenu", "How to use"),
        filled(translate("HelpMenu", "This application is designed to find %1 devices connected "
                                     "to your LAN.\n\n"
                                     "IMPORTANT: The computer running this app must be in the "
                                     "same network segment (subnet) as the Quendras. If they are "
                                     "on different VLANs or subnets, the scanner will not be able "
                                     "to reach them."),
               {MAKER_WEBSITE}));
}

void showAbout(HWND window) {
    showInformation(
        window, translate("HelpMenu", "About"),
        filled(translate("HelpMenu", "Quendra Finder\nVersion: %1\n\nFinds devices from %2"),
               {APP_VERSION, MAKER_WEBSITE}));
}

} // namespace windows
