#pragma once

#include "discovery/engine.h"
#include "windows/network_names.h"
#include "windows/results_list.h"

#include <windows.h>

#include <chrono>
#include <memory>

namespace windows {

/// Results that pour in are shown at most this often: each showing redraws the list and its
/// scroll bar, which costs about as much for one line as for fifty.
inline constexpr std::chrono::milliseconds resultsShowingInterval{100};

/// The children of the window, by their control identifiers.
enum ControlId : int { promptId = 10, entryId, networksId, scanId, resultsId };

/// The program's one window: the subnet entry and "Scan Subnet" above the results list.
class MainWindow {
public:
    /// Creates the window, hidden, 500 by 450 at the scale of its monitor. Its list of
    /// networks names them as `networkNames` says, read in the background; results that
    /// pour in are shown once every `showingInterval`.
    explicit MainWindow(UrlOpener openUrl = openInBrowser,
                        NetworkNameSource networkNames = systemNetworkNames,
                        std::chrono::milliseconds showingInterval = resultsShowingInterval);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Null when Windows could not make the window; GetLastError says why.
    HWND handle() const { return window; }

    /// For the message loop: handles `message` when it is one of the window's keys (Tab,
    /// Enter on a button, F1...), and gives whether it did.
    bool handleKeys(MSG& message);

    /// The action of "Scan Subnet" and of Enter in the entry.
    void onScanTapped();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void drawNetworksButton(const DRAWITEMSTRUCT& item);
    void onSettingChanged(WPARAM setting, const wchar_t* area);
    void onResultsArrived(bool showNow);
    void showWaitingResults();
    void showNetworks();
    void createChildren();
    void applyScale();
    void layOut();
    int scaled(int pixels) const;

    HWND window = nullptr;
    UrlOpener openUrl;
    std::chrono::milliseconds showingInterval;
    HWND prompt = nullptr;
    HWND subnetEntry = nullptr;
    HWND networksBtn = nullptr;
    HWND scanBtn = nullptr;
    std::unique_ptr<ResultsList> results;
    ResultQueue resultQueue;
    std::chrono::steady_clock::time_point lastShown;
    bool showScheduled = false;
    HACCEL accelerators = nullptr;
    NetworkNameReader nameReader;
    NetworkNames networkNames;
    HFONT font = nullptr;
    HWND lastFocus = nullptr;
    int lineHeight = 0;
    // Must be last: destroyed first, its destructor stops and joins the engine thread
    // before anything the results pump refers to is gone.
    discovery::Engine engine;
};

} // namespace windows
