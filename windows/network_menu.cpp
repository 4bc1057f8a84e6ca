#include "windows/network_menu.h"

#include "presentation/lines.h"
#include "windows/accessibility.h"
#include "windows/translations.h"

#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace windows {
namespace {

std::wstring nameOf(const discovery::LocalSubnet& subnet, const NetworkNames& names) {
    auto found = names.find(subnet.AdapterId);
    return found == names.end() ? std::wstring() : found->second;
}

// While the menu is open: a named line's whole text, in a tooltip beside the line.
struct WholeLines {
    HMENU menu;
    HWND tip;
    std::vector<std::wstring> lines; // by item; empty for a line without a name, not cut short
};
constexpr UINT_PTR wholeLinesId = 2;

LRESULT CALLBACK showWholeLine(HWND owner, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    if (message == WM_MENUSELECT) {
        auto& whole = *reinterpret_cast<WholeLines*>(data);
        auto item = static_cast<std::size_t>(LOWORD(wParam));
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = owner;
        // Items are numbered from 1 and `lines` from 0: item 2 shows lines[1]. When the menu
        // closes, Windows sends a null menu handle, which hides the tooltip.
        bool shown = reinterpret_cast<HMENU>(lParam) == whole.menu && item >= 1 &&
                     item <= whole.lines.size() && !whole.lines[item - 1].empty();
        RECT line;
        // This call counts positions from 0, unlike the item's number.
        if (shown && GetMenuItemRect(owner, whole.menu, static_cast<UINT>(item - 1), &line)) {
            tool.lpszText = const_cast<wchar_t*>(whole.lines[item - 1].c_str());
            SendMessageW(whole.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
            SendMessageW(whole.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(line.left, line.bottom));
        }
        SendMessageW(whole.tip, TTM_TRACKACTIVATE, shown, reinterpret_cast<LPARAM>(&tool));
    }
    return DefSubclassProc(owner, message, wParam, lParam);
}

} // namespace

std::wstring menuItemText(const std::wstring& line) {
    std::wstring escaped;
    // A single & in a menu underlines the next letter and vanishes; "R&D" has to be given as
    // "R&&D".
    for (auto c : line)
        escaped += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    return escaped;
}

void showNetworkMenu(HWND entry, const NetworkNames& names) {
    auto subnets = discovery::localSubnets();
    HMENU menu = CreatePopupMenu();
    if (subnets.empty())
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0,
                    translate("NetworkMenu", "No network found").c_str());
    WholeLines wholeLines{menu, nullptr, {}};
    for (std::size_t i = 0; i < subnets.size(); ++i) {
        auto name = nameOf(subnets[i], names);
        // A menu cannot shorten its lines as it draws them: the names are cut here.
        auto line = widen(
            presentation::networkLine(subnets[i], narrow(name), presentation::longestNetworkName));
        auto whole = widen(presentation::networkLine(subnets[i], narrow(name)));
        AppendMenuW(menu, MF_STRING, i + 1, menuItemText(line).c_str());
        // A screen reader reads the whole line, never one cut short.
        setMenuItemName(menu, static_cast<UINT>(i + 1), whole);
        wholeLines.lines.push_back(name.empty() && whole == line ? std::wstring() : whole);
    }
    HWND owner = GetParent(entry);
    wholeLines.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, owner,
                                     nullptr, nullptr, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(wholeLines.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetWindowSubclass(owner, showWholeLine, wholeLinesId, reinterpret_cast<DWORD_PTR>(&wholeLines));

    RECT below;
    GetWindowRect(entry, &below);
    TPMPARAMS avoid{sizeof avoid, below};
    auto chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL,
                                   below.left, below.bottom, owner, &avoid);
    RemoveWindowSubclass(owner, showWholeLine, wholeLinesId);
    DestroyWindow(wholeLines.tip);
    for (std::size_t i = 0; i < subnets.size(); ++i)
        clearMenuItemName(menu, static_cast<UINT>(i + 1));
    DestroyMenu(menu);
    if (chosen > 0) {
        SetWindowTextW(entry, widen(subnets[static_cast<std::size_t>(chosen) - 1].Prefix).c_str());
        SetFocus(entry);
    }
}

} // namespace windows
