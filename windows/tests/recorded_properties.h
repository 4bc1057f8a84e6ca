/*
 * Records accessibility annotations in two maps, one for controls and one for menus, keyed by
 * handle, child or item number, and the property's name. The setters add or overwrite an entry,
 * the clearing methods erase it, and the readers give its text, so a test can check both that a
 * property was set and that it was taken away again. Writers and erasers turn the property's GUID
 * into its name through nameOf, so both reach the same entry. The object must outlive the code it
 * is handed to, as its reference counts do nothing.
 */
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

/// Stands in for Windows' accessibility property service, whose Wine version keeps nothing,
/// and keeps what the window tells screen readers: the properties of each control and of
/// its items, by name ("name", "description", "role", "live setting"), as text.
class RecordedProperties final : public IAccPropServices {
public:
    /// The property of `control`, or of its item `child` (from 1), or empty.
    std::wstring of(HWND control, const std::string& property, DWORD child = CHILDID_SELF) const {
        // Uses find and not operator[], which would add an entry for a property never set. A
        // property set to an empty text and one never set read alike.
        auto found = hwndProperties.find({{control, child}, property});
        return found == hwndProperties.end() ? std::wstring() : found->second;
    }
    std::wstring ofMenuItem(HMENU menu, DWORD item, const std::string& property) const {
        auto found = menuProperties.find({{menu, item}, property});
        return found == menuProperties.end() ? std::wstring() : found->second;
    }
    /// The controls that have `property`.
    std::vector<HWND> withProperty(const std::string& property) const {
        // Child numbers are part of the key, so a control is listed once for itself and once more
        // for each of its items that has the property.
        std::vector<HWND> controls;
        for (const auto& [key, value] : hwndProperties)
            if (key.second == property)
                controls.push_back(key.first.first);
        return controls;
    }

    HRESULT WINAPI SetHwndProp(HWND control, DWORD object, DWORD child, MSAAPROPID property,
                               VARIANT value) override {
        // Accepts 32-bit integers on the client object alone and keeps them as decimal text: a
        // live setting of 1 reads back as L"1".
        if (object != static_cast<DWORD>(OBJID_CLIENT) || value.vt != VT_I4)
            return E_INVALIDARG;
        hwndProperties[{{control, child}, nameOf(property)}] = std::to_wstring(value.lVal);
        return S_OK;
    }
    HRESULT WINAPI SetHwndPropStr(HWND control, DWORD object, DWORD child, MSAAPROPID property,
                                  LPCWSTR text) override {
        // An annotation put on another part of the window, such as its frame, is refused, so a
        // test finds it missing.
        if (object != static_cast<DWORD>(OBJID_CLIENT))
            return E_INVALIDARG;
        // The text is copied, so the caller's buffer may go after the call; it must not be null.
        hwndProperties[{{control, child}, nameOf(property)}] = text;
        return S_OK;
    }
    HRESULT WINAPI ClearHwndProps(HWND control, DWORD, DWORD child, const MSAAPROPID* properties,
                                  int count) override {
        // Erasing what is not there does nothing, so a caller may clear properties it never set.
        for (int i = 0; i < count; ++i)
            hwndProperties.erase({{control, child}, nameOf(properties[i])});
        return S_OK;
    }
    HRESULT WINAPI SetHmenuPropStr(HMENU menu, DWORD item, MSAAPROPID property,
                                   LPCWSTR text) override {
        menuProperties[{{menu, item}, nameOf(property)}] = text;
        return S_OK;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU menu, DWORD item, const MSAAPROPID* properties,
                                   int count) override {
        for (int i = 0; i < count; ++i)
            menuProperties.erase({{menu, item}, nameOf(properties[i])});
        return S_OK;
    }

    // Not used by the window.
    HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                 AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                     AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                      AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override {
        return E_NOTIMPL;
    }

    // Lives on the test's stack: counting references would only hide a stray Release.
    HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
        if (id != IID_IUnknown && id != IID_IAccPropServices)
            return E_NOINTERFACE;
        *object = this;
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return 1; }
    ULONG WINAPI Release() override { return 1; }

private:
    // A GUID not listed here becomes "other", and two such properties of one control share one
    // entry, the later overwriting the earlier. Give a property its own name here before a test
    // relies on it.
    static std::string nameOf(const MSAAPROPID& property) {
        // UI Automation's live setting: {c12bcd8e-2a8e-4950-8ae7-3625111d58eb}
        constexpr GUID liveSetting{0xc12bcd8e, 0x2a8e, 0x4950,
                                   {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
        if (property == PROPID_ACC_NAME)
            return "name";
        if (property == PROPID_ACC_DESCRIPTION)
            return "description";
        if (property == PROPID_ACC_ROLE)
            return "role";
        if (property == liveSetting)
            return "live setting";
        return "other";
    }

    std::map<std::pair<std::pair<HWND, DWORD>, std::string>, std::wstring> hwndProperties;
    std::map<std::pair<std::pair<HMENU, DWORD>, std::string>, std::wstring> menuProperties;
};
