#pragma once

#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace windows {

/// Posted to the window for each result; lParam owns a new discovery::ScanResult.
inline constexpr UINT resultArrived = WM_APP + 3;

/// Opens a device's page; the program's opens it in the default browser.
using UrlOpener = std::function<void(const std::wstring& url)>;
void openInBrowser(const std::wstring& url);

/// Runs on the engine thread for the life of the program: takes each result and posts it
/// to `window` as resultArrived, in order, without waiting for it to be shown. Never
/// touches a window itself.
asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, HWND window);

/// The results list: a list view of one column, a line per result. A device line looks
/// and works as a link: a click, or Enter on it, opens the device's page.
class ResultsList {
public:
    ResultsList(HWND parent, int id, UrlOpener openUrl);
    ~ResultsList();
    ResultsList(const ResultsList&) = delete;
    ResultsList& operator=(const ResultsList&) = delete;

    HWND handle() const { return list; }
    void setFont(HFONT font);
    /// Fits the one column to the list's width.
    void fitColumn();

    void clear();
    void appendPlainLine(const std::wstring& text);
    /// A link line for a device result, or a plain line for a status result; then the
    /// bottom of the list is scrolled into view.
    void appendResultLine(const discovery::ScanResult& res);

    /// The list's WM_NOTIFY: its look and its links. Gives the result when it handles it.
    std::optional<LRESULT> onNotify(const NMHDR& notification);

private:
    void append(const std::wstring& text, LPARAM url);
    void openLine(int line);

    HWND list;
    UrlOpener openUrl;
    std::vector<std::wstring> urls; // a device line's item data is its index here, plus one
    HFONT linkFont = nullptr;
    COLORREF linkColourNow = 0; // read from the theme once per paint
};

/// The page of the device at `ip`. Every octet is read as decimal, so 192.168.010.5 opens
/// 192.168.10.5, where a browser would read 010 as octal and open another host.
std::wstring deviceUrl(const std::string& ip);

} // namespace windows
