#pragma once

#include "discovery/scan_result.h"
#include "presentation/announcements.h"
#include "presentation/lines.h"

#include <asio/awaitable.hpp>

#include <commctrl.h>
#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace windows {

/// Posted to the window when results wait in its ResultQueue: results that arrive together
/// are shown together. wParam is TRUE when they end with a status result, to show now.
inline constexpr UINT resultsArrived = WM_APP + 3;

/// Results on their way from the engine thread to the window, in order.
class ResultQueue {
public:
    /// Queues `res`; gives whether the queue was empty, and the window must be told.
    bool push(discovery::ScanResult res);
    /// Takes every queued result, first first.
    std::vector<discovery::ScanResult> takeAll();

private:
    std::mutex mutex;
    std::vector<discovery::ScanResult> waiting;
};

/// Opens a device's page; the program's opens it in the default browser. `owner` is the
/// window any question of Windows' about it belongs to.
using UrlOpener = std::function<void(HWND owner, const std::wstring& url)>;
void openInBrowser(HWND owner, const std::wstring& url);

/// Runs on the engine thread for the life of the program: takes each result, queues it and,
/// when the queue was empty or the result is a status, posts resultsArrived to `window`,
/// never waiting for the window. Never touches a window itself.
asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, ResultQueue& queue,
                                  HWND window);

/// The results list: a list view with a line per result. A device line looks and works as
/// a link, and is one to screen readers: a click, or Enter on it, opens the device's page;
/// Ctrl+C, or its context menu, copies its address or link. Beside it, in columns of their
/// own, are the device's hardware address when it is known and its name once found, each
/// also in the line's tooltip, in its description for screen readers and in its context
/// menu. Each line added is read out by screen readers, politely, lines that come together
/// told together (presentation/announcements.h); a name filling in on a line is not.
class ResultsList {
public:
    ResultsList(HWND parent, int id, UrlOpener openUrl);
    ~ResultsList();
    ResultsList(const ResultsList&) = delete;
    ResultsList& operator=(const ResultsList&) = delete;

    HWND handle() const { return list; }
    void setFont(HFONT font);
    /// Fits the columns to the list's width, so that nothing scrolls sideways: the lines,
    /// and the hardware addresses and names beside them once one is known.
    void fitColumn();

    void clear();
    void appendPlainLine(const std::wstring& text);
    /// A link line for each device result, a plain line for each status result; the list is
    /// drawn once for all of them, scrolled to its bottom. A name result fills in the name
    /// on the newest line of its device, in place, moving neither the list nor the focus.
    void appendResultLines(const std::vector<discovery::ScanResult>& results);

    /// The list's WM_NOTIFY: its look and its links. Gives the result when it handles it.
    std::optional<LRESULT> onNotify(const NMHDR& notification);
    /// The hardware address shown beside `line`, or empty.
    std::wstring hardwareAddressShown(int line) const;
    /// The name shown beside `line`, or empty.
    std::wstring nameShown(int line) const;
    /// The system's colours or theme changed.
    void onColoursChanged();
    /// The window is being destroyed, its children still there.
    void onParentDestroyed();

private:
    enum class Copy { address, link, hardwareAddress, hostName };

    static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self);
    void append(const std::wstring& text, LPARAM device);
    /// Fills in a device's name on its newest line; whether the list shows that line.
    bool showHostName(const discovery::ScanResult& res);
    /// Takes what screen readers are told of the lines away, before the lines go.
    void forgetLineProperties();
    std::optional<LRESULT> onCustomDraw(NMLVCUSTOMDRAW& draw);
    void describeToolTip(NMLVGETINFOTIPW& tip) const;
    void announce(std::string text, presentation::NewLine::Kind kind);
    void setAnnouncementTimer();
    void announceWaiting();
    const presentation::DeviceLine* deviceAt(int line) const;
    void openLine(int line);
    void copy(int line, Copy what);
    void showCopyMenu(LPARAM where);

    HWND list;
    HWND liveRegion; // what screen readers read as lines come
    presentation::Announcements announcements;
    UrlOpener openUrl;
    std::vector<presentation::DeviceLine>
        devices; // a device line's item data: its index here, plus one
    HFONT font = nullptr;
    HFONT linkFont = nullptr;
    COLORREF linkColourNow = 0; // read from the theme once per paint
};

} // namespace windows
