#include "windows/accessibility.h"

#include <initguid.h> // defines, rather than declares, the GUID below

namespace windows {
namespace {

// UI Automation's live setting, for IAccPropServices (UIAutomationClient.h, which MinGW-w64
// lacks), and its value Polite.
DEFINE_GUID(liveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d,
            0x58, 0xeb);
constexpr long polite = 1;

// The list clearAccessibleProperties works from: a further property set on controls has to be
// added here, or it stays behind.
const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE,
                                 liveSettingProperty};

IAccPropServices* standIn = nullptr;

IAccPropServices* service() {
    if (standIn)
        return standIn;
    // Made once and kept: released at the program's end it would outlive COM.
    static IAccPropServices* windowsOwn = [] {
        IAccPropServices* made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&made))))
            return static_cast<IAccPropServices*>(nullptr);
        return made;
    }();
    return windowsOwn;
}

void setText(HWND control, const MSAAPROPID& property, const std::wstring& text,
             DWORD child = CHILDID_SELF) {
    if (auto* properties = service())
        properties->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), child, property,
                                   text.c_str());
}

void setNumber(HWND control, const MSAAPROPID& property, long number, DWORD child = CHILDID_SELF) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    if (auto* properties = service())
        properties->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), child, property, value);
}

} // namespace

void useAccessibilityService(IAccPropServices* service) {
    // Held without AddRef, so the caller keeps it alive until it is replaced.
    standIn = service;
}

void setAccessibleName(HWND control, const std::wstring& name) {
    setText(control, PROPID_ACC_NAME, name);
}

void setAccessibleDescription(HWND control, const std::wstring& description, DWORD child) {
    if (!description.empty()) {
        setText(control, PROPID_ACC_DESCRIPTION, description, child);
    } else if (auto* properties = service()) {
        // Cleared, not set to an empty string, which would hide a description the control has of
        // its own.
        MSAAPROPID description[] = {PROPID_ACC_DESCRIPTION};
        properties->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), child, description,
                                   1);
    }
}

void setAccessibleRole(HWND control, long role, DWORD child) {
    setNumber(control, PROPID_ACC_ROLE, role, child);
}

void setMenuItemName(HMENU menu, UINT item, const std::wstring& name) {
    if (auto* properties = service())
        properties->SetHmenuPropStr(menu, item, PROPID_ACC_NAME, name.c_str());
}

void clearMenuItemName(HMENU menu, UINT item) {
    MSAAPROPID name[] = {PROPID_ACC_NAME};
    if (auto* properties = service())
        properties->ClearHmenuProps(menu, item, name, 1);
}

void clearAccessibleProperties(HWND control, DWORD child) {
    if (auto* service = windows::service())
        service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), child, properties,
                                std::size(properties));
}

void makeLiveRegion(HWND region) {
    setNumber(region, liveSettingProperty, polite);
}

void announce(HWND region, const std::wstring& text) {
    // The text goes in first, because a screen reader reads the region when the event reaches it.
    SetWindowTextW(region, text.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace windows
