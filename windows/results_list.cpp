#include "windows/results_list.h"

#include "windows/accessibility.h"
#include "windows/dialog_keys.h"
#include "windows/system_colours.h"
#include "windows/translations.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

namespace windows {
namespace {

constexpr UINT_PTR listSubclassId = 1;
// The list's timer for what waits to be told; far from the small numbers of the list
// view's own timers.
constexpr UINT_PTR announcementTimer = 0x5146;
enum CopyCommand : UINT {
    copyAddressCommand = 1,
    copyLinkCommand,
    copyHardwareAddressCommand,
    copyNameCommand
};
constexpr int hardwareAddressColumn = 1;
constexpr int nameColumn = 2;

// The colour of links as Windows draws them: the theme's, or in high contrast the user's.
COLORREF linkColour(HWND list) {
    COLORREF colour = RGB(0, 102, 204); // Windows' own link blue, without a theme
    if (HTHEME theme = OpenThemeData(list, L"TEXTSTYLE")) {
        GetThemeColor(theme, TEXT_HYPERLINKTEXT, TS_HYPERLINK_NORMAL, TMT_TEXTCOLOR, &colour);
        CloseThemeData(theme);
    }
    return colourFor(colour, COLOR_HOTLIGHT);
}

void putOnClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    auto bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory; only a refused block is still
        // ours to free.
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

// What a screen reader hears of a device line beyond the line itself.
std::wstring descriptionOf(const presentation::DeviceLine& device) {
    return widen(presentation::heardOf(device).description);
}

} // namespace

bool ResultQueue::push(discovery::ScanResult res) {
    std::lock_guard lock(mutex);
    waiting.push_back(std::move(res));
    // True only for the step from empty to one. Later results wait for the message already posted,
    // so three pushes before the window runs give true, false, false.
    return waiting.size() == 1;
}

std::vector<discovery::ScanResult> ResultQueue::takeAll() {
    std::lock_guard lock(mutex);
    // Leaves an empty vector behind, so that the next push gives true again and a new message is
    // posted.
    return std::exchange(waiting, {});
}

void openInBrowser(HWND owner, const std::wstring& url) {
    ShellExecuteW(owner, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, ResultQueue& queue,
                                  HWND window) {
    for (;;) {
        auto [error, res] = co_await resultsChan.async_receive(discovery::noThrow);
        if (error)
            co_return;
        // The window takes every waiting result at once, so one message is enough for all
        // that arrive before it runs; a status line, which ends a sweep, is shown at once.
        // Once the window is gone, nothing takes them.
        bool status = res.kind() == discovery::ScanResult::Kind::Status;
        if (queue.push(std::move(res)) || status)
            PostMessageW(window, resultsArrived, status, 0);
    }
}

ResultsList::ResultsList(HWND parent, int id, UrlOpener openUrl)
    : list(CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                               LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr)),
      // No size: it is heard, not seen.
      liveRegion(CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0,
                                 0, parent, nullptr, nullptr, nullptr)),
      openUrl(std::move(openUrl)) {
    ListView_SetExtendedListViewStyle(list,
                                      LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    ListView_InsertColumn(list, 0, &column);
    ListView_InsertColumn(list, hardwareAddressColumn, &column);
    ListView_InsertColumn(list, nameColumn, &column);
    SetWindowSubclass(list, listProc, listSubclassId, reinterpret_cast<DWORD_PTR>(this));
    setAccessibleName(list, translate("ResultsList", "Scan results"));
    makeLiveRegion(liveRegion);
}

ResultsList::~ResultsList() {
    if (linkFont)
        DeleteObject(linkFont);
}

LRESULT CALLBACK ResultsList::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
    auto& results = *reinterpret_cast<ResultsList*>(self);
    switch (message) {
    case WM_GETDLGCODE:
        // Enter on a line opens it.
        if (isEnterPressed(lParam))
            return DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN:
        if (wParam == 'C' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0) {
            results.copy(ListView_GetNextItem(list, -1, LVNI_FOCUSED), Copy::address);
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        results.showCopyMenu(lParam);
        return 0;
    case WM_TIMER:
        if (wParam == announcementTimer) {
            results.announceWaiting();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(list, listProc, listSubclassId);
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

void ResultsList::onParentDestroyed() {
    KillTimer(list, announcementTimer);
    forgetLineProperties();
    clearAccessibleProperties(list);
    clearAccessibleProperties(liveRegion);
}

// Keeps the handle without owning it: onCustomDraw selects this font at each paint, so the caller
// must keep it alive until another is set. The link font is a copy of its description with the
// underline turned on, and replaces the last one.
void ResultsList::setFont(HFONT font) {
    this->font = font;
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    description.lfUnderline = TRUE;
    if (linkFont)
        DeleteObject(linkFont);
    linkFont = CreateFontIndirectW(&description);
}

void ResultsList::fitColumn() {
    RECT client;
    GetClientRect(list, &client);
    // The widest address in the list's font, with room for the cell's margins.
    int hardwareAddressWidth = 0;
    if (std::ranges::any_of(devices,
                            [](const auto& device) { return !device.hardwareAddress.empty(); }))
        hardwareAddressWidth = ListView_GetStringWidth(list, L"DD:DD:DD:DD:DD:DD  DD");
    // The widest name shown, with the same room, but never more than a third of the list.
    int clientWidth = static_cast<int>(client.right - client.left);
    int nameWidth = 0;
    for (int line = 0; line < ListView_GetItemCount(list); ++line)
        if (auto name = nameShown(line); !name.empty())
            nameWidth = std::max(nameWidth, ListView_GetStringWidth(list, (name + L"  DD").c_str()));
    nameWidth = std::min(nameWidth, clientWidth / 3);
    int lineWidth = std::max(0, clientWidth - hardwareAddressWidth - nameWidth);
    if (ListView_GetColumnWidth(list, hardwareAddressColumn) != hardwareAddressWidth)
        ListView_SetColumnWidth(list, hardwareAddressColumn, hardwareAddressWidth);
    if (ListView_GetColumnWidth(list, nameColumn) != nameWidth)
        ListView_SetColumnWidth(list, nameColumn, nameWidth);
    if (ListView_GetColumnWidth(list, 0) != lineWidth)
        ListView_SetColumnWidth(list, 0, lineWidth);
}

void ResultsList::forgetLineProperties() {
    for (int line = 0; line < ListView_GetItemCount(list); ++line)
        if (deviceAt(line))
            clearAccessibleProperties(list, static_cast<DWORD>(line + 1));
}

void ResultsList::clear() {
    forgetLineProperties();
    ListView_DeleteAllItems(list);
    devices.clear();
    fitColumn();
}

void ResultsList::appendPlainLine(const std::wstring& text) {
    append(text, 0);
    announce(narrow(text), presentation::NewLine::Kind::Status);
}

void ResultsList::appendResultLines(const std::vector<discovery::ScanResult>& results) {
    if (results.empty())
        return;
    // Drawn and scrolled once for all the lines: one by one, each would cost a paint.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    bool linesAdded = false, namesShown = false;
    for (const auto& res : results) {
        if (res.kind() == discovery::ScanResult::Kind::Name) {
            namesShown = showHostName(res) || namesShown;
            continue;
        }
        linesAdded = true;
        if (res.kind() == discovery::ScanResult::Kind::Status) {
            auto text = presentation::statusText(res);
            append(widen(text), 0);
            announce(std::move(text), presentation::NewLine::Kind::Status);
            continue;
        }
        devices.push_back(presentation::deviceLine(res));
        const auto& device = devices.back();
        append(widen(device.text), static_cast<LPARAM>(devices.size()));
        auto child = static_cast<DWORD>(ListView_GetItemCount(list));
        setAccessibleRole(list, ROLE_SYSTEM_LINK, child);
        if (!res.HardwareAddress.empty()) {
            auto hardwareAddress = widen(res.HardwareAddress);
            ListView_SetItemText(list, static_cast<int>(child) - 1, hardwareAddressColumn,
                                 hardwareAddress.data());
            setAccessibleDescription(list, descriptionOf(device), child);
        }
        announce(device.text, presentation::NewLine::Kind::Device);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // A vertical scroll bar may have come, and narrowed the list; a name may be wider.
    fitColumn();
    if (linesAdded)
        ListView_EnsureVisible(list, ListView_GetItemCount(list) - 1, FALSE);
    if (linesAdded || namesShown)
        InvalidateRect(list, nullptr, TRUE);
}

bool ResultsList::showHostName(const discovery::ScanResult& res) {
    auto url = presentation::deviceUrl(res.IP);
    for (int line = ListView_GetItemCount(list) - 1; line >= 0; --line) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = line;
        if (!ListView_GetItem(list, &item) || item.lParam <= 0)
            continue;
        auto& device = devices.at(static_cast<std::size_t>(item.lParam - 1));
        if (device.url != url)
            continue;
        device.hostName = res.HostName;
        auto shown = widen(presentation::shownName(device));
        ListView_SetItemText(list, line, nameColumn, shown.data());
        setAccessibleDescription(list, descriptionOf(device), static_cast<DWORD>(line + 1));
        return true;
    }
    return false;
}

// The list copies the text on insertion and does not write to it, hence the const_cast. iItem
// equal to the count puts the line last.
void ResultsList::append(const std::wstring& text, LPARAM device) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = device;
    ListView_InsertItem(list, &item);
}

void ResultsList::announce(std::string text, presentation::NewLine::Kind kind) {
    if (announcements.add({std::move(text), kind}, presentation::Announcements::Clock::now()))
        setAnnouncementTimer();
}

void ResultsList::setAnnouncementTimer() {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        announcements.due() - presentation::Announcements::Clock::now());
    SetTimer(list, announcementTimer, static_cast<UINT>(std::max<std::int64_t>(wait.count(), 0)),
             nullptr);
}

void ResultsList::announceWaiting() {
    auto now = presentation::Announcements::Clock::now();
    // A timer may fire early, and announcements closer than 0.1 s are dropped.
    if (now < announcements.due()) {
        setAnnouncementTimer();
        return;
    }
    KillTimer(list, announcementTimer);
    windows::announce(liveRegion, widen(announcements.take(now)));
}

const presentation::DeviceLine* ResultsList::deviceAt(int line) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = line;
    if (line < 0 || !ListView_GetItem(list, &item) || item.lParam <= 0)
        return nullptr;
    return &devices.at(static_cast<std::size_t>(item.lParam - 1));
}

void ResultsList::openLine(int line) {
    if (auto* device = deviceAt(line))
        openUrl(GetAncestor(list, GA_ROOT), widen(device->url));
}

void ResultsList::copy(int line, Copy what) {
    if (auto* device = deviceAt(line))
        putOnClipboard(list, widen(what == Copy::address           ? device->address
                                   : what == Copy::link            ? device->url
                                   : what == Copy::hardwareAddress ? device->hardwareAddress
                                                                   : device->hostName));
}

std::wstring ResultsList::hardwareAddressShown(int line) const {
    wchar_t text[32] = {};
    ListView_GetItemText(list, line, hardwareAddressColumn, text, 32);
    return text;
}

std::wstring ResultsList::nameShown(int line) const {
    // Each character shown in up to two UTF-16 units, and two that isolate it.
    constexpr int longest = 2 * (presentation::longestShownName + 2);
    wchar_t text[longest] = {};
    ListView_GetItemText(list, line, nameColumn, text, longest);
    return text;
}

void ResultsList::showCopyMenu(LPARAM where) {
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    int line;
    if (at.x == -1 && at.y == -1) { // Shift+F10 or the Menu key: the focused line's
        line = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
        RECT bounds{};
        ListView_GetItemRect(list, std::max(line, 0), &bounds, LVIR_LABEL);
        at = {bounds.left, bounds.bottom};
        ClientToScreen(list, &at);
    } else {
        LVHITTESTINFO hit{};
        hit.pt = at;
        ScreenToClient(list, &hit.pt);
        line = ListView_HitTest(list, &hit);
    }
    auto* device = deviceAt(line);
    if (!device)
        return;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, copyAddressCommand,
                translate("ResultsList", "Copy &Address").c_str());
    AppendMenuW(menu, MF_STRING, copyLinkCommand, translate("ResultsList", "Copy &Link").c_str());
    if (!device->hardwareAddress.empty())
        AppendMenuW(menu, MF_STRING, copyHardwareAddressCommand,
                    translate("ResultsList", "Copy &Hardware Address").c_str());
    if (!device->hostName.empty())
        AppendMenuW(menu, MF_STRING, copyNameCommand,
                    translate("ResultsList", "Copy &Name").c_str());
    auto chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                   GetAncestor(list, GA_ROOT), nullptr);
    DestroyMenu(menu);
    if (chosen)
        copy(line, chosen == copyAddressCommand           ? Copy::address
                   : chosen == copyLinkCommand            ? Copy::link
                   : chosen == copyHardwareAddressCommand ? Copy::hardwareAddress
                                                          : Copy::hostName);
}

// An empty optional means not handled. The code tells which larger structure the header begins,
// and so makes the casts right.
std::optional<LRESULT> ResultsList::onNotify(const NMHDR& notification) {
    switch (notification.code) {
    case NM_CUSTOMDRAW:
        return onCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(notification)));
    case LVN_GETINFOTIPW:
        describeToolTip(reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(notification)));
        return 0;
    case NM_CLICK:
        openLine(reinterpret_cast<const NMITEMACTIVATE&>(notification).iItem);
        return 0;
    case NM_RETURN:
        openLine(ListView_GetNextItem(list, -1, LVNI_FOCUSED));
        return 0;
    case NM_SETCURSOR: {
        // The hand over a link, as over a link anywhere.
        LVHITTESTINFO hit{};
        GetCursorPos(&hit.pt);
        ScreenToClient(list, &hit.pt);
        if (deviceAt(ListView_HitTest(list, &hit))) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Each stage asks for the next finer one: the paint for its lines, a device line for its cells.
// Status lines stop at CDRF_DODEFAULT and look like ordinary text.
std::optional<LRESULT> ResultsList::onCustomDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        linkColourNow = linkColour(list);
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return draw.nmcd.lItemlParam > 0 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // The line in the link's colour, underlined; its hardware address as secondary text,
        // but in the text's colour in High Contrast, where grey says "disabled".
        // Its name in the text's colour.
        if (draw.iSubItem == hardwareAddressColumn) {
            draw.clrText = colourFor(GetSysColor(COLOR_GRAYTEXT), COLOR_WINDOWTEXT);
            SelectObject(draw.nmcd.hdc, font);
        } else if (draw.iSubItem == nameColumn) {
            draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
            SelectObject(draw.nmcd.hdc, font);
        } else {
            draw.clrText = linkColourNow;
            SelectObject(draw.nmcd.hdc, linkFont);
        }
        // Tells the list that the font was changed. Each cell sets both colour and font, because
        // what one cell sets can still hold for the next.
        return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

void ResultsList::describeToolTip(NMLVGETINFOTIPW& tip) const {
    auto* device = deviceAt(tip.iItem);
    if (!device || tip.cchTextMax <= 0)
        return;
    auto text = widen(presentation::toolTip(*device));
    lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
}

void ResultsList::onColoursChanged() {
    // Common controls hear of new system colours only from their parent, and a list view
    // may keep the colours it started with.
    SendMessageW(list, WM_SYSCOLORCHANGE, 0, 0);
    ListView_SetBkColor(list, GetSysColor(COLOR_WINDOW));
    ListView_SetTextBkColor(list, GetSysColor(COLOR_WINDOW));
    ListView_SetTextColor(list, GetSysColor(COLOR_WINDOWTEXT));
    InvalidateRect(list, nullptr, TRUE);
}

} // namespace windows
