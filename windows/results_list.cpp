#include "windows/results_list.h"

#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "windows/translations.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <memory>

namespace windows {
namespace {

constexpr UINT_PTR listSubclassId = 1;

LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
    // Enter on a line opens it, rather than going to the dialog manager.
    if (message == WM_GETDLGCODE && lParam &&
        reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
        reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
        return DLGC_WANTALLKEYS;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(list, listProc, listSubclassId);
    return DefSubclassProc(list, message, wParam, lParam);
}

// The colour of links as Windows draws them: the theme's, or in high contrast the user's.
COLORREF linkColour(HWND list) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON))
        return GetSysColor(COLOR_HOTLIGHT);
    COLORREF colour = RGB(0, 102, 204); // Windows' own link blue, without a theme
    if (HTHEME theme = OpenThemeData(list, L"TEXTSTYLE")) {
        GetThemeColor(theme, TEXT_HYPERLINKTEXT, TS_HYPERLINK_NORMAL, TMT_TEXTCOLOR, &colour);
        CloseThemeData(theme);
    }
    return colour;
}

} // namespace

void openInBrowser(const std::wstring& url) {
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, HWND window) {
    for (;;) {
        auto [error, res] = co_await resultsChan.async_receive(discovery::noThrow);
        if (error)
            co_return;
        // Posted messages are taken in the order they were posted. Once the window is gone
        // the result has nowhere to go.
        auto posted = std::make_unique<discovery::ScanResult>(std::move(res));
        if (PostMessageW(window, resultArrived, 0, reinterpret_cast<LPARAM>(posted.get())))
            posted.release();
    }
}

ResultsList::ResultsList(HWND parent, int id, UrlOpener openUrl)
    : list(CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                               LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr)),
      openUrl(std::move(openUrl)) {
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    ListView_InsertColumn(list, 0, &column);
    SetWindowSubclass(list, listProc, listSubclassId, 0);
}

ResultsList::~ResultsList() {
    if (linkFont)
        DeleteObject(linkFont);
}

void ResultsList::setFont(HFONT font) {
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
    ListView_SetColumnWidth(list, 0, client.right - client.left);
}

void ResultsList::clear() {
    ListView_DeleteAllItems(list);
    urls.clear();
}

void ResultsList::appendPlainLine(const std::wstring& text) {
    append(text, 0);
}

void ResultsList::appendResultLine(const discovery::ScanResult& res) {
    if (!res.IP.empty()) {
        // The same in every language: an address and a model name.
        urls.push_back(deviceUrl(res.IP));
        append(arg(L"[+] %1 - %2", {widen(res.IP), widen(res.Name)}),
               static_cast<LPARAM>(urls.size()));
    } else {
        append(res.Msg == discovery::scanCompleteMessage
                   ? translate("ResultsList", "Scan complete.")
                   : widen(res.Msg),
               0);
    }
    ListView_EnsureVisible(list, ListView_GetItemCount(list) - 1, FALSE);
}

void ResultsList::append(const std::wstring& text, LPARAM url) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = url;
    ListView_InsertItem(list, &item);
}

void ResultsList::openLine(int line) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = line;
    if (line >= 0 && ListView_GetItem(list, &item) && item.lParam > 0)
        openUrl(urls.at(static_cast<std::size_t>(item.lParam - 1)));
}

std::optional<LRESULT> ResultsList::onNotify(const NMHDR& notification) {
    switch (notification.code) {
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(notification));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
            linkColourNow = linkColour(list);
            return CDRF_NOTIFYITEMDRAW;
        }
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.lItemlParam > 0) {
            draw.clrText = linkColourNow;
            SelectObject(draw.nmcd.hdc, linkFont);
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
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
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = ListView_HitTest(list, &hit);
        if (item.iItem >= 0 && ListView_GetItem(list, &item) && item.lParam > 0) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::wstring deviceUrl(const std::string& ip) {
    auto address = discovery::parseHostAddress(ip);
    return L"http://" + widen(address ? address->to_string() : ip);
}

} // namespace windows
