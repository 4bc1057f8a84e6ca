#include "windows/network_menu.h"

#include "windows/translations.h"

#include <vector>

namespace windows {
namespace {

std::wstring kindName(discovery::LinkKind kind) {
    switch (kind) {
    case discovery::LinkKind::Ethernet:
        return translate("NetworkMenu", "Ethernet");
    case discovery::LinkKind::WiFi:
        return translate("NetworkMenu", "Wi-Fi");
    case discovery::LinkKind::VPN:
        return translate("NetworkMenu", "VPN");
    case discovery::LinkKind::Bridge:
        return translate("NetworkMenu", "Bridge");
    case discovery::LinkKind::Virtual:
        return translate("NetworkMenu", "Virtual");
    case discovery::LinkKind::Other:
        break;
    }
    return translate("NetworkMenu", "Other");
}

bool breaksOrTurns(wchar_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e ||
           c == 0x200f || c == 0x061c;
}

bool rightToLeft(wchar_t c) {
    return (c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) ||
           (c >= 0xfe70 && c <= 0xfefc);
}

std::wstring nameOf(const discovery::LocalSubnet& subnet, const NetworkNames& names) {
    auto found = names.find(subnet.AdapterId);
    return found == names.end() ? std::wstring() : found->second;
}

} // namespace

std::wstring plainMenuText(const std::wstring& name) {
    constexpr std::size_t longest = 48;
    auto shortened = name;
    if (shortened.size() > longest)
        shortened = name.substr(0, longest / 2 - 1) + L"\u2026" +
                    name.substr(name.size() - (longest / 2 - 1));
    std::wstring shown;
    bool isolate = false;
    for (auto c : shortened) {
        isolate = isolate || rightToLeft(c);
        if (c == L'&')
            shown += L"&&";
        else
            shown += breaksOrTurns(c) ? L'\ufffd' : c;
    }
    return isolate ? L"\u2068" + shown + L"\u2069" : shown;
}

std::wstring networkLine(const discovery::LocalSubnet& subnet, const std::wstring& name) {
    auto prefix = widen(subnet.Prefix);
    auto adapter = plainMenuText(widen(subnet.Interface));
    if (name.empty())
        return arg(translate("NetworkMenu", "%1   %2 (%3)"), {prefix, kindName(subnet.Kind), adapter});
    return arg(translate("NetworkMenu", "%1   %2 \u00b7 %3 (%4)"),
               {prefix, plainMenuText(name), kindName(subnet.Kind), adapter});
}

void showNetworkMenu(HWND entry, const NetworkNames& names) {
    auto subnets = discovery::localSubnets();
    HMENU menu = CreatePopupMenu();
    if (subnets.empty())
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0,
                    translate("NetworkMenu", "No network found").c_str());
    for (std::size_t i = 0; i < subnets.size(); ++i)
        AppendMenuW(menu, MF_STRING, i + 1, networkLine(subnets[i], nameOf(subnets[i], names)).c_str());
    RECT below;
    GetWindowRect(entry, &below);
    TPMPARAMS avoid{sizeof avoid, below};
    auto chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL,
                                   below.left, below.bottom, GetParent(entry), &avoid);
    DestroyMenu(menu);
    if (chosen > 0) {
        SetWindowTextW(entry, widen(subnets[static_cast<std::size_t>(chosen) - 1].Prefix).c_str());
        SetFocus(entry);
    }
}

} // namespace windows
