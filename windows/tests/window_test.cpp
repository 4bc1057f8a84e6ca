#include "discovery/host_name.h"
#include "discovery/name_servers.h"
#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "ethernet_lab.h"
#include "loopback.h"
#include "presentation/announcements.h"
#include "presentation/words.h"
#include "recorded_properties.h"
#include "windows/accessibility.h"
#include "windows/help_menu.h"
#include "windows/main_window.h"
#include "windows/network_menu.h"
#include "windows/subnet_entry.h"
#include "windows/system_colours.h"
#include "windows/translations.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using loopback::Reply;
using windows::narrow;
using windows::widen;

// Makes room for the terminator GetWindowTextW writes, then shrinks to the count it returns, as
// GetWindowTextLengthW may report more than the text has. For "About" the buffer has at least 6
// places and ends with 5 characters. An empty text gives an empty string.
std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Reads column 0 alone. The hardware address (column 1) and the name (column 2) are not part of
// what this gives, so tests read them separately. A text longer than 255 characters comes back
// cut.
std::vector<std::wstring> linesOf(HWND list) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, i, 0, text, 256);
        lines.emplace_back(text);
    }
    return lines;
}

// Positions count from 0. The text keeps its & marks, so an expected text must have them too, as
// in "&Help".
std::wstring menuText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

// What screen readers hear: the text of each live region as it announces a change, and
// when it did, by the tick count (GetTickCount()) the event was sent at.
std::vector<std::wstring> heard;
std::vector<DWORD> heardAt;

void CALLBACK hearLiveRegion(HWINEVENTHOOK, DWORD, HWND region, LONG object, LONG child, DWORD,
                             DWORD sentAt) {
    if (object == OBJID_CLIENT && child == CHILDID_SELF) {
        heard.push_back(textOf(region));
        heardAt.push_back(sentAt);
    }
}

/// Listens, while it lives, to the live regions of this process, as a screen reader does.
class LiveRegionListener {
public:
    LiveRegionListener()
        : hook(SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                               nullptr, hearLiveRegion, GetCurrentProcessId(), 0,
                               WINEVENT_OUTOFCONTEXT)) {
        heard.clear();
        heardAt.clear();
    }
    ~LiveRegionListener() { UnhookWinEvent(hook); }
    LiveRegionListener(const LiveRegionListener&) = delete;
    LiveRegionListener& operator=(const LiveRegionListener&) = delete;

    /// Each announcement, as it was made.
    const std::vector<std::wstring>& announcements() const { return heard; }
    /// When each was made, in GetTickCount()'s milliseconds.
    const std::vector<DWORD>& times() const { return heardAt; }

    /// Everything heard, a line each.
    std::wstring all() const {
        std::wstring text;
        for (const auto& announcement : heard)
            text += announcement + L"\n";
        return text;
    }

private:
    HWINEVENTHOOK hook;
};

std::wstring clipboardText() {
    std::wstring text;
    // Another program may hold the clipboard; that case, and a clipboard without text, both give
    // an empty string.
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The handle stays the clipboard's property: it is locked only to copy the text out and
        // must not be freed here.
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

/// Presses `key` in `target` with Ctrl held.
void pressWithControl(HWND target, WPARAM key) {
    // A sent message does not touch the keyboard state, so the thread's own table is changed
    // around it: 0x80 is the bit that GetKeyState reports as "down". SendMessageW returns once the
    // key is handled, so Ctrl can be let go right after. Left set, it would make later keys of
    // this thread look pressed with Ctrl.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(target, WM_KEYDOWN, key, 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

// A dialog or menu runs a message loop of its own until it closes; a timer's callback runs
// inside that loop, so the test reads what it shows from there, then closes it.
std::function<void()> onModalLoop;

void CALLBACK modalTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed. It goes before the callback runs, as the callback may
    // run messages itself and would otherwise be entered again. The check below covers a timer
    // that fires after its runModal has given up and cleared the callback.
    KillTimer(nullptr, timer);
    if (onModalLoop)
        onModalLoop();
}

/// Runs the thread's messages until `done` or `timeout`, through `handleKeys` first as the
/// program's loop does.
bool pumpMessages(
    const std::function<bool()>& done, std::chrono::milliseconds timeout,
    const std::function<bool(MSG&)>& handleKeys = [](MSG&) { return false; }) {
    // `done` is asked before the first message and then after each emptied queue, never in the
    // middle of a batch. With a `done` that never holds, the call is a plain wait that ends with
    // false, which several tests use to let messages settle.
    for (auto deadline = loopback::Clock::now() + timeout; !done();) {
        if (loopback::Clock::now() > deadline)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is dropped, so a quit posted while a window goes does not end this loop. A
            // key that handleKeys takes is not dispatched again.
            if (message.message != WM_QUIT && !handleKeys(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Sleeps until a message comes, but 10 ms at most, because some conditions, such as a
        // server's state or the passing of time, change without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

/// Runs `command`, which opens a modal loop, and `inside` within that loop; the keys
/// `command` posts go through `handleKeys` first.
void runModal(
    const std::function<void()>& command, const std::function<void()>& inside,
    const std::function<bool(MSG&)>& handleKeys = [](MSG&) { return false; }) {
    // The callback and the timer must be in place before `command`: if it sends its message, it
    // does not return until the modal loop has closed, and the timer fires inside that loop after
    // 200 ms. If it only posts, it returns at once and the modal loop starts within pumpMessages
    // below. `inside` has to close the dialog or menu, or this call never returns.
    bool ran = false;
    onModalLoop = [&] {
        inside();
        ran = true;
    };
    SetTimer(nullptr, 0, 200, modalTimer);
    command();
    EXPECT_TRUE(pumpMessages([&] { return ran; }, 10s, handleKeys)) << "no modal loop ran";
    // The callback refers to `ran` and `inside`, which end with this call, so a late timer must
    // not find it.
    onModalLoop = nullptr;
}

class Window : public testing::Test {
protected:
    void SetUp() override { open(); }
    // The window goes first, so that it ends under the language, service and colours it ran with.
    // An empty list of preferred languages brings back English.
    void TearDown() override {
        window.reset();
        windows::useLanguage({});
        windows::useAccessibilityService(nullptr);
        windows::pretendHighContrast(std::nullopt);
    }

    void open(windows::NetworkNameSource networkNames = windows::systemNetworkNames,
              std::chrono::milliseconds showingInterval = windows::resultsShowingInterval) {
        // Without this, the assignment below would build the new window while the old one still
        // lives. Tests call open again when a setting has to be in place before the window is
        // made.
        window.reset();
        window = std::make_unique<windows::MainWindow>(
            [this](HWND, const std::wstring& url) { opened.push_back(url); },
            std::move(networkNames), showingInterval);
        ShowWindow(window->handle(), SW_SHOW);
        // The condition never holds, so this just runs the messages of showing and layout for 100
        // ms; the result carries no meaning.
        pumpUntil([] { return false; }, 100ms);
    }

    HWND control(int id) const { return GetDlgItem(window->handle(), id); }
    std::vector<std::wstring> lines() const { return linesOf(control(windows::resultsId)); }

    /// Runs the window's messages as the program's loop does, until `done` or `timeout`.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        return pumpMessages(done, timeout, windowKeys());
    }
    // Looks at `window` anew for each message, as a test may close it or open another while a copy
    // of this function is still in use.
    std::function<bool(MSG&)> windowKeys() {
        return [this](MSG& message) { return window && window->handleKeys(message); };
    }
    void runModal(const std::function<void()>& command, const std::function<void()>& inside) {
        ::runModal(command, inside, windowKeys());
    }

    // Replaces the whole text at once. The tests rely on the EN_CHANGE that an edit control raises
    // for this, which is what brings its mark up to date.
    void type(const wchar_t* text) { SetWindowTextW(control(windows::entryId), text); }
    // Sent and not posted, so the key goes straight to the control and is handled on return, but
    // it passes neither handleKeys nor TranslateMessage. A test that wants the key to take the
    // program's way posts it instead.
    void pressKey(HWND target, WPARAM key) {
        SetFocus(target);
        SendMessageW(target, WM_KEYDOWN, key, 0);
        SendMessageW(target, WM_KEYUP, key, 0);
    }
    // Holds when exactly this many end lines stand in the present list. Clearing the list starts
    // the count again from 0, yet a sweep still running then adds its end line to the new list, so
    // after a second tap completed(2) waits for both. The text is the translated one, so this
    // works in any chosen language.
    bool completed(std::size_t sweeps) const {
        auto all = lines();
        return std::ranges::count(all, windows::translate("ResultsList", "Scan complete.")) ==
               static_cast<std::ptrdiff_t>(sweeps);
    }

    /// Down in the entry: the lines of the list of networks, read while it is open.
    std::vector<std::wstring> listNetworks() {
        std::vector<std::wstring> listed;
        runModal([&] { PostMessageW(control(windows::entryId), WM_KEYDOWN, VK_DOWN, 0); },
                 [&] {
                     // #32768 is the window class Windows gives to open menus. The menu's handle
                     // is asked of that window with MN_GETHMENU, as the test holds no handle of
                     // its own.
                     HWND menuWindow = FindWindowW(L"#32768", nullptr);
                     ASSERT_NE(menuWindow, nullptr);
                     auto menu =
                         reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                     for (int i = 0; i < GetMenuItemCount(menu); ++i)
                         listed.push_back(menuText(menu, static_cast<UINT>(i)));
                     // Closes the menu without choosing a network. The modal loop would otherwise
                     // go on and runModal would not return.
                     EndMenu();
                 });
        return listed;
    }

    // The addresses the window asked to have opened, in order; the callback given in open records
    // them here, so no browser starts.
    std::vector<std::wstring> opened;
    std::unique_ptr<windows::MainWindow> window;
};

TEST_F(Window, ProposesThisComputersPrefixInTabOrder) {
    EXPECT_EQ(textOf(control(windows::entryId)), widen(discovery::getDefaultSubnet()));
    EXPECT_FALSE(windows::showsError(control(windows::entryId)));
    EXPECT_EQ(textOf(window->handle()), L"Quendra Finder");
    EXPECT_EQ(textOf(control(windows::scanId)), L"Scan Subnet");
    EXPECT_EQ(textOf(control(windows::promptId)), L"Enter Subnet (e.g., 192.168.1):");

    std::vector<int> order;
    HWND from = control(windows::entryId);
    // Walks forward as Tab does in a dialog. The prompt must not turn up among the stops.
    for (int i = 0; i < 4; ++i) {
        order.push_back(GetDlgCtrlID(from));
        from = GetNextDlgTabItem(window->handle(), from, FALSE);
    }
    EXPECT_EQ(order, (std::vector<int>{windows::entryId, windows::networksId, windows::scanId,
                                       windows::resultsId}));
}

TEST_F(Window, IsFiveHundredByFourHundredFiftyAtItsScale) {
    RECT frame, client;
    GetWindowRect(window->handle(), &frame);
    GetClientRect(window->handle(), &client);
    // The client area's top in screen coordinates. Subtracting the frame's top from it and adding
    // the client height gives the whole height down to the client's bottom; taking off the caption
    // and the upper frame leaves the menu bar and the client area together.
    POINT origin{0, 0};
    ClientToScreen(window->handle(), &origin);
    // Sizes are given for 96 DPI: at 144 DPI (150 %) 500 becomes 750 and 450 becomes 675.
    auto scale = [&](int pixels) { return MulDiv(pixels, GetDpiForWindow(window->handle()), 96); };
    EXPECT_EQ(client.right, scale(500));
    // The menu bar sits inside the 450, above the client area.
    EXPECT_EQ(origin.y + client.bottom - frame.top - GetSystemMetrics(SM_CYCAPTION) -
                  GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CXPADDEDBORDER),
              scale(450));
}

// At every scale (scripts/windows.sh runs this at 100, 150 and 200 %): each control inside
// the window, none over another, and each text whole in its control.
TEST_F(Window, LaysOutEveryControlWholeAtItsScale) {
    RECT client;
    GetClientRect(window->handle(), &client);
    std::vector<std::pair<int, RECT>> placed;
    for (int id : {windows::promptId, windows::entryId, windows::networksId, windows::scanId,
                   windows::resultsId}) {
        RECT bounds;
        GetWindowRect(control(id), &bounds);
        // Passing two points converts the rectangle's two corners from screen to client
        // coordinates, so that it can be compared with the client area.
        MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&bounds), 2);
        RECT inside;
        // The part within the client area equals the whole control only if nothing of it sticks
        // out.
        IntersectRect(&inside, &bounds, &client);
        EXPECT_TRUE(EqualRect(&inside, &bounds)) << "control " << id << " is cut by the window";
        EXPECT_GT(bounds.bottom - bounds.top, 0) << "control " << id;
        // Each control is compared with those placed before it, so each pair is looked at once: 0
        // + 1 + 2 + 3 + 4 = 10 pairs for the five controls.
        for (const auto& [other, otherBounds] : placed) {
            RECT overlap;
            EXPECT_FALSE(IntersectRect(&overlap, &bounds, &otherBounds))
                << "controls " << other << " and " << id << " overlap";
        }
        placed.emplace_back(id, bounds);
    }
    // The texts in their own fonts, within their controls' client areas.
    auto textFits = [&](int id, int marginX, int marginY) {
        HWND child = control(id);
        auto text = textOf(child);
        HDC dc = GetDC(child);
        // Text is measured in the font selected into the DC, which starts as the system font, so
        // the control's own has to be selected first. The previous font goes back before the DC is
        // released.
        auto* previous =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, previous);
        ReleaseDC(child, dc);
        RECT area;
        GetClientRect(child, &area);
        // The margin counts on both sides: a text 60 pixels wide with a margin of 3 needs a client
        // area of at least 66.
        EXPECT_LE(size.cx + 2 * marginX, area.right) << narrow(text) << " is cut";
        EXPECT_LE(size.cy + 2 * marginY, area.bottom) << narrow(text) << " is clipped";
    };
    auto scale = [&](int pixels) { return MulDiv(pixels, GetDpiForWindow(window->handle()), 96); };
    textFits(windows::promptId, 0, 0);
    textFits(windows::entryId, scale(1), 0);
    textFits(windows::scanId, scale(3), scale(3));
}

TEST_F(Window, RefusesAnInvalidPrefixAndShowsWhyOnceLeft) {
    HWND entry = control(windows::entryId);
    SetFocus(entry);
    // Four octets are one too many for a prefix. The text stays as typed, and the error look waits
    // until the focus moves to the button.
    type(L"192.168.1.1");
    EXPECT_FALSE(windows::showsError(entry)) << "no error look while typing";
    SetFocus(control(windows::scanId));
    EXPECT_TRUE(windows::showsError(entry)) << "the error look once the entry is left";

    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    // That nothing starts can be seen only by waiting: a sweep would have put its first line in
    // the list by then.
    pumpUntil([] { return false; }, 200ms);
    EXPECT_TRUE(lines().empty()) << "an invalid prefix started a sweep";

    type(L"10.0.0");
    EXPECT_FALSE(windows::showsError(entry));
}

TEST_F(Window, SweepsAndListsEachDeviceAsALinkThatOpensItsPage) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::Server basic(Reply{{{0ms, "<title>Quendra Basic</title>\n"}}}, "127.0.0.5", 80);
    loopback::Server trevix(Reply{{{100ms, "Trevix Sensor\n"}}}, "127.0.0.200", 80);

    HWND entry = control(windows::entryId);
    type(L"127.0.0");
    LiveRegionListener screenReader;
    pressKey(entry, VK_RETURN);
    EXPECT_EQ(lines(), std::vector<std::wstring>{L"Scanning..."});
    ASSERT_TRUE(pumpUntil([&] { return completed(1); }, 20s));

    // Each line is heard, lines that come together told together, "Scan complete." last;
    // the focus stays in the entry.
    EXPECT_TRUE(pumpUntil([&] { return screenReader.all().ends_with(L"Scan complete.\n"); }, 20s))
        << narrow(screenReader.all());
    auto said = screenReader.all();
    EXPECT_TRUE(said.starts_with(L"Scanning...")) << narrow(said);
    for (const auto* line : {L"[+] 127.0.0.5 - Quendra Basic", L"[+] 127.0.0.200 - Trevix Sensor"})
        EXPECT_NE(said.find(line), std::wstring::npos) << narrow(said);
    EXPECT_EQ(GetFocus(), entry);

    auto shown = lines();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.front(), L"Scanning...");
    EXPECT_EQ(std::set(shown.begin() + 1, shown.end() - 1),
              (std::set<std::wstring>{L"[+] 127.0.0.5 - Quendra Basic",
                                      L"[+] 127.0.0.200 - Trevix Sensor"}));
    EXPECT_EQ(shown.back(), L"Scan complete.");

    // Enter on a device line opens its page; on a plain line, nothing.
    HWND list = control(windows::resultsId);
    auto basicLine = std::ranges::find(shown, L"[+] 127.0.0.5 - Quendra Basic") - shown.begin();
    for (int line : {0, static_cast<int>(basicLine), 3}) {
        ListView_SetItemState(list, line, LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
        pressKey(list, VK_RETURN);
    }
    EXPECT_EQ(opened, std::vector<std::wstring>{L"http://127.0.0.5"});

    // A second tap during a sweep empties the list; both sweeps end under it.
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    EXPECT_EQ(lines(), std::vector<std::wstring>{L"Scanning..."});
    ASSERT_TRUE(pumpUntil([&] { return completed(2); }, 20s));
    EXPECT_EQ(lines().size(), 1u + 2 * 3);
}

// On 127.0.0: a device that answers at once, one that answers 100 ms later, and a mute host
// that keeps the sweep going until its 800 ms deadline.
struct StaggeredDevices {
    loopback::Server first{Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.5", 80};
    loopback::Server second{Reply{{{100ms, "Trevix Sensor\n"}}}, "127.0.0.6", 80};
    loopback::Server mute{Reply{{}, true}, "127.0.0.7", 80};
    const std::wstring firstLine = L"[+] 127.0.0.5 - Quendra Basic";
    const std::wstring secondLine = L"[+] 127.0.0.6 - Trevix Sensor";
};

// Results that pour in wait for the next showing: the timer's, or the sweep's last line,
// which shows at once with whatever waits.
TEST_F(Window, HoldsBackResultsUntilTheNextShowingOrTheSweepsEnd) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    StaggeredDevices lab;
    struct Case {
        const char* what;
        std::chrono::milliseconds interval;
        bool secondShownAlone; // before "Scan complete."
    };
    const Case cases[] = {
        {"the timer shows it alone", 250ms, true},
        {"the last line shows it", 60s, false},
    };
    for (const auto& [what, interval, secondShownAlone] : cases) {
        open(windows::systemNetworkNames, interval);
        type(L"127.0.0");
        SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
        // The list as it is each time the window has run its messages.
        bool shownAlone = false;
        ASSERT_TRUE(pumpUntil(
            [&] {
                auto shown = lines();
                shownAlone =
                    shownAlone ||
                    (std::ranges::find(shown, lab.secondLine) != shown.end() && !completed(1));
                return completed(1);
            },
            20s))
            << what;
        EXPECT_EQ(lines().size(), 4u) << what;
        EXPECT_EQ(shownAlone, secondShownAlone) << what;
    }
}

TEST_F(Window, ATapClearsTheResultsThatArrivedBeforeItShownOrNot) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    StaggeredDevices lab;
    // Every result after the first waits for the sweep's last line.
    open(windows::systemNetworkNames, 60s);
    type(L"127.0.0");
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return std::ranges::count(lines(), lab.firstLine) == 1; }, 5s));
    // Its connection closes once the window's queue has its result.
    ASSERT_TRUE(lab.second.waitForVisits(1, 5s));
    ASSERT_TRUE(lab.second.waitUntilAllClosed(5s));
    // Lets the window take the result from its queue. It must then hold it back, which the next
    // check makes sure of; otherwise the rest of the test would prove nothing.
    pumpUntil([] { return false; }, 50ms);
    ASSERT_EQ(std::ranges::count(lines(), lab.secondLine), 0)
        << "the second device was not held back";

    // The second device's result from the first sweep waits; the tap clears it with the list.
    // The first sweep still runs, and its last line comes under the new list.
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    // Both sweeps write their end line under the new list, so waiting for two also gives a stray
    // result of the first sweep time to appear.
    ASSERT_TRUE(pumpUntil([&] { return completed(2); }, 20s));
    auto shown = lines();
    EXPECT_EQ(std::ranges::count(shown, lab.firstLine), 1);
    EXPECT_EQ(std::ranges::count(shown, lab.secondLine), 1) << "a result of the first sweep showed";
    // "Scanning...", the two devices once each and two end lines make 5. A result left over from
    // the first sweep would make it 6.
    EXPECT_EQ(shown.size(), 5u);
}

TEST_F(Window, EachDeviceLineShowsItsOwnHardwareAddress) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::EthernetLab lab;
    if (lab.unavailable())
        GTEST_SKIP() << *lab.unavailable();
    type(L"10.77.0");
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return completed(1); }, 20s));
    auto shown = lines();
    // "Scanning...", the two devices of the lab and "Scan complete.".
    ASSERT_EQ(shown.size(), 4u);
    using Lab = loopback::EthernetLab;
    for (auto device : {Lab::firstDevice, Lab::secondDevice}) {
        auto line = L"[+] " + widen(device.subnet) + L"." + std::to_wstring(device.host) +
                    L" - Quendra Basic";
        auto at = std::ranges::find(shown, line) - shown.begin();
        // A line that is not found gives the index 4, one past the last. Stopping here keeps that
        // index from being used to read the list.
        ASSERT_LT(at, 4) << narrow(line);
        wchar_t hardwareAddress[32] = {};
        ListView_GetItemText(control(windows::resultsId), static_cast<int>(at), 1, hardwareAddress,
                             32);
        EXPECT_EQ(std::wstring(hardwareAddress), widen(device.hardwareAddress)) << narrow(line);
    }
}

// Names from real servers on this network's loopback, which scripts/windows.sh starts for
// this test (QUENDRA_NAME_SERVERS): Debian's avahi-daemon as the mDNS responder, knowing
// 127.0.0.5 as kitchen-sensor.local, and Debian's dnsmasq as the DNS server that
// wine_session.sh names in resolv.conf, which Wine reads, knowing 127.0.0.5 as kitchen.lan
// and 127.0.0.6 as hall-sensor.lan. Where both know a name, mDNS's is taken. Before dnsmasq
// resolv.conf names ::1, where nothing answers: an IPv6 server that never answers, listed
// first, leaves the names to the next.
TEST_F(Window, EachDeviceLineShowsItsNameFromTheNetwork) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    if (!std::getenv("QUENDRA_NAME_SERVERS"))
        GTEST_SKIP() << "runs where scripts/windows.sh has started avahi-daemon and dnsmasq";
    auto servers = discovery::systemNameServers();
    std::vector<asio::ip::udp::endpoint> testServers{{asio::ip::make_address("::1"), 53},
                                                     {asio::ip::make_address("127.0.0.1"), 53}};
    if (servers != testServers) {
        std::ostringstream listed;
        for (const auto& server : servers)
            listed << ' ' << server;
        GTEST_SKIP() << "Windows' DNS servers here (" << listed.str() << " ) are not the tests' "
                        "own ::1 and 127.0.0.1 (wine_session.sh --own-resolv-conf names them)";
    }
    StaggeredDevices lab;
    type(L"127.0.0");
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return completed(1); }, 20s));
    auto nameOf = [&](const std::wstring& line) {
        auto shown = lines();
        wchar_t name[64] = {};
        auto at = std::ranges::find(shown, line) - shown.begin();
        ListView_GetItemText(control(windows::resultsId), static_cast<int>(at), 2, name, 64);
        return std::wstring(name);
    };
    EXPECT_TRUE(pumpUntil([&] { return nameOf(lab.firstLine) == L"kitchen-sensor"; }, 5s))
        << narrow(nameOf(lab.firstLine));
    EXPECT_TRUE(pumpUntil([&] { return nameOf(lab.secondLine) == L"hall-sensor.lan"; }, 5s))
        << narrow(nameOf(lab.secondLine));
    EXPECT_EQ(lines().size(), 4u);
}

// A user taps "Scan Subnet" again and again on a large network, each device's name asked of
// Windows' own servers: every sweep lists all 254 devices. CMakeLists.txt runs it again with
// few descriptors.
TEST_F(Window, SweepsInARowListEveryDevice) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::Server everyHost(Reply{{{0ms, "Quendra Basic\n"}}}, "0.0.0.0", 80);
    type(L"127.0.0");
    constexpr int sweeps = 30;
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
        SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return completed(1); }, 20s)) << "sweep " << sweep;
        EXPECT_EQ(std::ranges::count_if(lines(),
                                        [](const std::wstring& line) { return line.starts_with(L"[+] "); }),
                  254)
            << "sweep " << sweep;
    }
}

TEST_F(Window, ClosesAtOnceMidSweep) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::Server muteHosts(Reply{{}, true}, "0.0.0.0", 80);
    type(L"127.0.0");
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    // With 50 connections made, the window is closed in the middle of a busy sweep and not before
    // it has begun.
    ASSERT_TRUE(muteHosts.waitForVisits(50, 5s));

    // Hidden first: without a window manager, Wine waits up to 2 s for the X server to take
    // a shown window off the screen, which is no time of the program's.
    ShowWindow(window->handle(), SW_HIDE);
    auto start = loopback::Clock::now();
    // The time measured is that of the window's destructor, which must give up the probes and not
    // wait for their deadline. That they are really gone is seen from the server's side below.
    window.reset();
    EXPECT_LT(loopback::Clock::now() - start, 1s);
    EXPECT_TRUE(muteHosts.waitUntilAllClosed(2s)) << "a probe outlived the window";
}

TEST_F(Window, HelpShowsEachTextInAModalDialog) {
    HMENU menuBar = GetMenu(window->handle());
    EXPECT_EQ(menuText(menuBar, 0), L"&Help");
    HMENU helpMenu = GetSubMenu(menuBar, 0);
    EXPECT_EQ(menuText(helpMenu, 0), L"&Instructions");
    EXPECT_EQ(menuText(helpMenu, 1), L"&About");

    struct Case {
        UINT command;
        std::wstring title;
        std::wstring text;
    };
    const Case cases[] = {
        {windows::aboutCommand, L"About",
         L"Quendra Finder\nVersion: " APP_VERSION L"\n\nFinds devices from " MAKER_WEBSITE},
        {windows::instructionsCommand, L"How to use",
         L"This application is designed to find " MAKER_WEBSITE L" devices connected to your "
         L"LAN.\n\nIMPORTANT: The computer "
         L"running this app must be "
         L"in the same network segment (subnet) as the Quendras. If they are on different VLANs "
         L"or subnets, the scanner will not be able to reach them."},
    };
    for (const auto& [command, title, text] : cases) {
        std::wstring shownTitle, shownText;
        // Starts as true, so that the check below fails as well if the dialog was never found and
        // read.
        bool windowTookInput = true;
        runModal([&] { PostMessageW(window->handle(), WM_COMMAND, command, 0); },
                 [&] {
                     // #32770 is the class Windows gives to dialogs, message boxes included.
                     HWND dialog = FindWindowW(L"#32770", nullptr);
                     ASSERT_NE(dialog, nullptr);
                     shownTitle = textOf(dialog);
                     shownText = textOf(GetDlgItem(dialog, 0xffff)); // the message's static
                     windowTookInput = IsWindowEnabled(window->handle());
                     // Posted, so that this callback can return to the dialog's own loop before
                     // the loop handles OK and closes the dialog.
                     PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                 });
        EXPECT_EQ(shownTitle, title);
        EXPECT_EQ(shownText, text);
        EXPECT_FALSE(windowTookInput) << "the window took input behind its dialog";
    }
    EXPECT_TRUE(IsWindowEnabled(window->handle()));
}

TEST_F(Window, DownInTheEntryListsThisComputersNetworks) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // With no network to offer, the menu still opens and holds a single line that says so.
    EXPECT_EQ(listNetworks(), std::vector<std::wstring>{L"No network found"});
}

TEST_F(Window, ListOfNetworksOpensAtOnceWhileTheirNamesAreSlowToCome) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // A Network List Manager that does not answer for a minute.
    open([] {
        std::this_thread::sleep_for(60s);
        return windows::NetworkNames{};
    });
    auto start = loopback::Clock::now();
    auto listed = listNetworks();
    // The 5 s leave room for the 200 ms timer of runModal on a slow machine and stay far below the
    // 60 s the names take.
    EXPECT_LT(loopback::Clock::now() - start, 5s) << "the list waited for the names";
    EXPECT_EQ(listed, std::vector<std::wstring>{L"No network found"});
}

TEST_F(Window, EnterActsOnTheFocusedButtonAndF1OpensTheInstructions) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    bool listOpened = false;
    runModal(
        [&] {
            SetFocus(control(windows::networksId));
            // Posted, so that the key passes through handleKeys in the pumped loop; sending it
            // would go past that.
            PostMessageW(control(windows::networksId), WM_KEYDOWN, VK_RETURN, 0);
        },
        [&] {
            // Has to be noted while the menu is open, since it is gone once runModal returns.
            listOpened = FindWindowW(L"#32768", nullptr) != nullptr;
            EndMenu();
        });
    EXPECT_TRUE(listOpened) << "Enter on the arrow did not list the networks";

    std::wstring title;
    runModal([&] { PostMessageW(control(windows::entryId), WM_KEYDOWN, VK_F1, 0); },
             [&] {
                 HWND dialog = FindWindowW(L"#32770", nullptr);
                 ASSERT_NE(dialog, nullptr);
                 title = textOf(dialog);
                 PostMessageW(dialog, WM_COMMAND, IDOK, 0);
             });
    EXPECT_EQ(title, L"How to use");

    type(L"127.0.0");
    SetFocus(control(windows::scanId));
    PostMessageW(control(windows::scanId), WM_KEYDOWN, VK_RETURN, 0);
    // The first line is proof enough that a sweep began. TearDown then closes the window while the
    // sweep may still run.
    EXPECT_TRUE(pumpUntil([&] { return !lines().empty(); }, 5s)) << "Enter on Scan did not scan";
}

TEST_F(Window, TellsScreenReadersWhatItOnlyShows) {
    RecordedProperties properties;
    windows::useAccessibilityService(&properties);
    // SetUp made its window before the recorder was in place, so a new one is opened whose
    // controls report to it from the start.
    open();
    HWND entry = control(windows::entryId);
    HWND list = control(windows::resultsId);
    EXPECT_EQ(properties.of(list, "name"), L"Scan results");
    EXPECT_EQ(properties.of(control(windows::networksId), "role"),
              std::to_wstring(ROLE_SYSTEM_BUTTONDROPDOWN))
        << "the arrow opens a list";
    // The live region is found by the property that makes it one. There must be exactly one, or a
    // change could be announced twice.
    auto liveRegions = properties.withProperty("live setting");
    ASSERT_EQ(liveRegions.size(), 1u);
    EXPECT_EQ(properties.of(liveRegions.front(), "live setting"), L"1") << "polite";

    type(L"192.168.1.1");
    EXPECT_EQ(properties.of(entry, "description"),
              L"Invalid format. Use 3 octets (e.g., 192.168.1)");
    type(L"10.0.0");
    EXPECT_EQ(properties.of(entry, "description"), L"");

    // Taken away before the controls go, as Windows asks.
    type(L"192.168.1.1");
    // Closed here and not left to TearDown: the recorder is a local of this test, so it has to
    // outlive the window and still be there to be read.
    window.reset();
    for (const auto* property : {"name", "description", "role", "live setting"})
        EXPECT_TRUE(properties.withProperty(property).empty()) << property << " left behind";
}

TEST_F(Window, HighContrastPaintsInTheUsersColours) {
    HWND entry = control(windows::entryId);
    // The colours of the entry's mark, at its trailing end, as painted now.
    auto markColours = [&] {
        // RDW_UPDATENOW paints before the call returns, so the pixels read next are in the colours
        // in force now. RDW_FRAME includes the border, which lies outside the client area.
        RedrawWindow(entry, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        RECT client;
        GetClientRect(entry, &client);
        std::set<COLORREF> colours;
        HDC dc = GetDC(entry);
        // Looks at the last 24 pixels of the width, counted at 96 DPI: 36 of them at 150 %. All
        // the colours found there go into a set, so the checks need not know where exactly a
        // stroke of the mark lies.
        for (int x = client.right - MulDiv(24, GetDpiForWindow(entry), 96); x < client.right; ++x)
            for (int y = 0; y < client.bottom; ++y)
                colours.insert(GetPixel(dc, x, y));
        ReleaseDC(entry, dc);
        return colours;
    };
    auto borderColour = [&] {
        RedrawWindow(entry, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        // GetWindowDC counts from the window's own corner, so 0, 0 is a pixel of the border; the
        // DC from GetDC would start inside it.
        HDC dc = GetWindowDC(entry);
        auto colour = GetPixel(dc, 0, 0);
        ReleaseDC(entry, dc);
        return colour;
    };
    const COLORREF ownTick = RGB(0x2e, 0x7d, 0x32), ownBorder = RGB(0xc6, 0x28, 0x28);

    SetFocus(entry);
    type(L"10.0.0");
    windows::pretendHighContrast(false);
    // Shows first that the mark's pixels can be read at all. Without that, finding no green in
    // High Contrast would prove nothing.
    ASSERT_TRUE(markColours().contains(ownTick)) << "the check mark cannot be read back here";
    windows::pretendHighContrast(true);
    auto contrasted = markColours();
    EXPECT_FALSE(contrasted.contains(ownTick));
    EXPECT_TRUE(contrasted.contains(GetSysColor(COLOR_WINDOWTEXT)));

    type(L"1.2");
    // The border in the error colour shows only while the entry is without the focus, so the focus
    // moves to the button before the colour is read.
    SetFocus(control(windows::scanId));
    windows::pretendHighContrast(false);
    EXPECT_EQ(borderColour(), ownBorder);
    windows::pretendHighContrast(true);
    EXPECT_EQ(borderColour(), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Window, NewSystemColoursAndTextSizeReachTheList) {
    HWND list = control(windows::resultsId);
    int element = COLOR_WINDOW;
    COLORREF original = GetSysColor(element), changed = RGB(0x20, 0x30, 0x40);
    // As Windows tells every top-level window, here in so many words: Wine's system colours
    // and metrics tell none unless saved for good.
    SetSysColors(1, &element, &changed);
    SendMessageW(window->handle(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(ListView_GetBkColor(list), changed);
    // SetSysColors changes the colour for the whole session and not just this process, so the
    // original goes back as soon as the list has been read.
    SetSysColors(1, &element, &original);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    auto larger = metrics;
    // Doubling keeps the sign, which matters: a negative lfHeight is a character height and a
    // positive one a cell height.
    larger.lfMessageFont.lfHeight *= 2;
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof larger, &larger, 0);
    SendMessageW(window->handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    NONCLIENTMETRICSW scaled{};
    scaled.cbSize = sizeof scaled;
    // The size to expect, at this window's DPI. It has to be read while the larger font is in
    // force, so before the old metrics go back below.
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof scaled, &scaled, 0,
                               GetDpiForWindow(window->handle()));
    LOGFONTW listFont{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof listFont,
               &listFont);
    // Put back ahead of the comparison, which works on copies, so a failure there leaves no
    // changed text size behind.
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    EXPECT_EQ(listFont.lfHeight, scaled.lfMessageFont.lfHeight);
}

/// A results list alone in a window of its own, filled without a sweep.
class Results : public testing::Test {
protected:
    void SetUp() override {
        // Set before the list is made, so that what it says of itself is recorded from the start.
        windows::useAccessibilityService(&properties);
        // The parent is a plain static control that passes no notifications to the list's object;
        // the tests hand those to onNotify themselves.
        parent = CreateWindowExW(0, WC_STATICW, L"Results", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
        results = std::make_unique<windows::ResultsList>(parent, windows::resultsId,
                                                         [](HWND, const std::wstring&) {});
        MoveWindow(results->handle(), 0, 0, 380, 200, TRUE);
        results->fitColumn();
    }
    // As a window goes: the list learns that its parent goes, then goes with it.
    void TearDown() override {
        results->onParentDestroyed();
        DestroyWindow(parent);
        results.reset();
        windows::useAccessibilityService(nullptr);
        windows::pretendHighContrast(std::nullopt);
    }
    // The third text, left empty here, is the message; complete() fills that one alone to mark the
    // end of a sweep.
    static discovery::ScanResult device(std::string ip, std::string name,
                                        std::string hardwareAddress = {}) {
        return {std::move(ip), std::move(name), {}, std::move(hardwareAddress)};
    }
    static discovery::ScanResult complete() {
        return {{}, {}, std::string(discovery::scanCompleteMessage)};
    }

    /// The tooltip of `line`, as the list asks its parent for it.
    std::wstring toolTip(int line) {
        // The answer is written into the caller's buffer, of cchTextMax characters. It starts out
        // empty, so a list that gives no tooltip yields an empty text.
        wchar_t text[256] = {};
        NMLVGETINFOTIPW tip{};
        tip.hdr = {results->handle(), windows::resultsId, LVN_GETINFOTIPW};
        tip.pszText = text;
        tip.cchTextMax = 256;
        tip.iItem = line;
        results->onNotify(tip.hdr);
        return text;
    }

    /// Focuses `line`, opens its context menu from the keyboard and gives its items; chooses
    /// the item with `mnemonic`, if any.
    std::vector<std::wstring> contextMenu(int line, wchar_t mnemonic = 0) {
        HWND list = results->handle();
        SetFocus(list);
        ListView_SetItemState(list, line, LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
        std::vector<std::wstring> items;
        // Both coordinates -1, as Windows sends them for the keyboard.
        runModal(
            [&] {
                SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list),
                             MAKELPARAM(-1, -1));
            },
            [&] {
                HWND menuWindow = FindWindowW(L"#32768", nullptr);
                // A plain line opens no menu. The timer then fires from the pumping after
                // `command` and finds no menu window, so the items stay empty and there is nothing
                // to close.
                if (!menuWindow)
                    return;
                auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                for (int i = 0; i < GetMenuItemCount(menu); ++i)
                    items.push_back(menuText(menu, static_cast<UINT>(i)));
                // A character posted to an open menu chooses the item with that mnemonic and
                // closes the menu. Without a mnemonic the menu is closed with nothing chosen.
                if (mnemonic)
                    PostMessageW(menuWindow, WM_CHAR, mnemonic, 0);
                else
                    EndMenu();
            });
        return items;
    }

    RecordedProperties properties;
    HWND parent = nullptr;
    std::unique_ptr<windows::ResultsList> results;
};

TEST_F(Results, ShowsLinesThatComeTogetherInOrderScrolledToTheBottomOnly) {
    results->appendPlainLine(L"Scanning...");
    std::vector<discovery::ScanResult> crowd;
    std::vector<std::wstring> expected{L"Scanning..."};
    // 254 devices with "Scanning..." before and "Scan complete." after make 256 lines, 0 to 255,
    // all but the first appended in one call.
    for (int host = 1; host <= 254; ++host) {
        crowd.push_back(device("10.1.2." + std::to_string(host), "Quendra Basic"));
        expected.push_back(L"[+] 10.1.2." + std::to_wstring(host) + L" - Quendra Basic");
    }
    crowd.push_back(complete());
    expected.push_back(L"Scan complete.");
    results->appendResultLines(crowd);

    HWND list = results->handle();
    EXPECT_EQ(linesOf(list), expected);
    // The first visible line plus the lines of a page must reach 256: with a page of 10, the top
    // line has to be 246 or later.
    EXPECT_GE(ListView_GetTopIndex(list) + ListView_GetCountPerPage(list), 256)
        << "the last line is out of sight";
    auto style = GetWindowLongW(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL) << "a scroll bar with nothing to scroll sideways";
}

// What screen readers are told of lines that come together, and when: one announcement
// for a batch, a crowd by its number, and each announcement once the last had time to be
// heard (a screen reader cuts one off for the next; Orca drops one within 0.1 s of another).
// What the window sends, not what a screen reader says: Wine has none.
TEST_F(Results, TellsEachBatchAndTheEndToItsEnd) {
    struct Case {
        const char* what;
        int devices;
        // Whether "Scan complete." comes only once they were told, or at once. A wait of its
        // own would not do: on a busy machine the gathering's timer may fire later than any.
        bool endOnceTold;
        std::vector<std::wstring> heard;
    };
    const std::wstring basic = L"[+] 10.1.2.1 - Quendra Basic";
    const Case cases[] = {
        {"one, the end later", 1, true, {basic, L"Scan complete."}},
        {"one and the end at once", 1, false, {basic + L". Scan complete."}},
        {"two and the end at once", 2, false,
         {L"2 devices found: " + basic + L", [+] 10.1.2.2 - Quendra Basic. Scan complete."}},
        {"six and the end at once", 6, false, {L"6 devices found. Scan complete."}},
        {"a crowd and the end at once", 254, false, {L"254 devices found. Scan complete."}},
        {"a crowd, the end later", 254, true, {L"254 devices found", L"Scan complete."}},
    };
    for (const auto& [what, count, endOnceTold, expected] : cases) {
        // Each in a list of its own, as a window's first sweep is.
        TearDown();
        SetUp();
        LiveRegionListener screenReader;
        std::vector<discovery::ScanResult> batch;
        for (int host = 1; host <= count; ++host)
            batch.push_back(device("10.1.2." + std::to_string(host), "Quendra Basic"));
        auto cameAt = GetTickCount();
        if (endOnceTold) {
            results->appendResultLines(batch);
            EXPECT_TRUE(pumpMessages([&] { return !heard.empty(); }, 5s)) << what;
            batch.clear();
        }
        batch.push_back(complete());
        results->appendResultLines(batch);
        // At most the time the longest case takes to be heard, with a wide margin.
        EXPECT_TRUE(pumpMessages([&] { return heard.size() >= expected.size(); }, 30s)) << what;
        pumpMessages([] { return false; }, 500ms); // nothing more comes
        EXPECT_EQ(screenReader.announcements(), expected) << what;
        if (screenReader.times().size() != expected.size())
            continue;
        // A tick's worth of slack: the window's clock is not the one events are stamped by.
        constexpr DWORD tick = 20;
        auto times = screenReader.times();
        EXPECT_GE(times.front() - cameAt + tick, presentation::gatherTime.count()) << what;
        for (std::size_t i = 1; i < times.size(); ++i) {
            auto heardFor = presentation::timeToBeHeard(narrow(expected[i - 1])).count();
            EXPECT_GE(times[i] - times[i - 1] + tick, std::max<DWORD>(heardFor, 100))
                << what << ": announcement " << i;
        }
    }
}

TEST_F(Results, CopiesADevicesAddressOrLink) {
    results->appendPlainLine(L"Scanning...");
    // The octet 010 has a leading zero, which some programs read as octal, making 8 of it. The
    // copied address and link must have 10.
    results->appendResultLines({device("192.168.010.23", "Quendra Basic"), complete()});
    HWND list = results->handle();
    EXPECT_EQ(results->hardwareAddressShown(1), L"") << "none for a device without one";

    SetFocus(list);
    ListView_SetItemState(list, 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    pressWithControl(list, 'C');
    EXPECT_EQ(clipboardText(), L"192.168.10.23") << "Ctrl+C copies the address, as it opens";

    EXPECT_EQ(contextMenu(1, L'l'), (std::vector<std::wstring>{L"Copy &Address", L"Copy &Link"}));
    EXPECT_EQ(clipboardText(), L"http://192.168.10.23");
    contextMenu(1, L'a');
    EXPECT_EQ(clipboardText(), L"192.168.10.23");

    for (int plainLine : {0, 2})
        EXPECT_TRUE(contextMenu(plainLine).empty()) << "a menu for a line without a device";
}

TEST_F(Results, ShowsADevicesHardwareAddressBesideItsLine) {
    results->appendPlainLine(L"Scanning...");
    results->appendResultLines({device("10.1.2.3", "Quendra Basic", "3C:71:BF:12:34:56")});
    HWND list = results->handle();
    EXPECT_EQ(linesOf(list),
              (std::vector<std::wstring>{L"Scanning...", L"[+] 10.1.2.3 - Quendra Basic"}));
    EXPECT_EQ(results->hardwareAddressShown(1), L"3C:71:BF:12:34:56");
    // A link to screen readers, described by what it adds to its line, never by its URL.
    EXPECT_EQ(properties.of(list, "role", 2), std::to_wstring(ROLE_SYSTEM_LINK));
    EXPECT_EQ(properties.of(list, "role", 1), L"") << "a plain line is no link";
    EXPECT_EQ(properties.of(list, "description", 2), L"Hardware address 3C:71:BF:12:34:56");
    EXPECT_EQ(toolTip(1), L"http://10.1.2.3\nHardware address 3C:71:BF:12:34:56");
    auto style = GetWindowLongW(list, GWL_STYLE);
    EXPECT_FALSE(style & WS_HSCROLL) << "the address pushed the line out of sight";

    EXPECT_EQ(contextMenu(1, L'h'), (std::vector<std::wstring>{L"Copy &Address", L"Copy &Link",
                                                               L"Copy &Hardware Address"}));
    EXPECT_EQ(clipboardText(), L"3C:71:BF:12:34:56");

    // Drawn in grey, but in the text's colour in High Contrast, where grey says "disabled".
    for (bool contrast : {false, true}) {
        windows::pretendHighContrast(contrast);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr = {list, windows::resultsId, NM_CUSTOMDRAW};
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.dwItemSpec = 1;
        draw.nmcd.lItemlParam = 1;
        draw.nmcd.hdc = GetDC(list);
        draw.iSubItem = 1;
        results->onNotify(draw.nmcd.hdr); // as the list asks its parent how to draw it
        ReleaseDC(list, draw.nmcd.hdc);
        EXPECT_EQ(draw.clrText, GetSysColor(contrast ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }

    results->clear();
    EXPECT_EQ(properties.of(list, "description", 2), L"") << "a description left behind";
    EXPECT_EQ(properties.of(list, "role", 2), L"") << "a role left behind";
}

// A name found after its line fills in beside it, in place: the list moves, and says,
// nothing; the whole name is in the tooltip, in what is heard and in "Copy Name".
TEST_F(Results, ShowsADevicesNameBesideItsLineInPlace) {
    results->appendPlainLine(L"Scanning...");
    std::vector<discovery::ScanResult> crowd;
    for (int host = 1; host <= 30; ++host)
        crowd.push_back(device("10.1.2." + std::to_string(host), "Quendra Basic",
                               host == 3 ? "3C:71:BF:12:34:56" : ""));
    results->appendResultLines(crowd);
    HWND list = results->handle();
    SetFocus(list);
    ListView_SetItemState(list, 3, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    ListView_EnsureVisible(list, 3, FALSE);
    auto top = ListView_GetTopIndex(list);
    {
        LiveRegionListener crowdTold;
        EXPECT_TRUE(pumpMessages([] { return !heard.empty(); }, 10s)) << "the crowd untold";
    }
    LiveRegionListener screenReader;

    discovery::ScanResult name{"10.1.2.3", {}, {}, {}, "kitchen-sensor.local"};
    discovery::ScanResult nowhere{"10.9.9.9", {}, {}, {}, "no-line.lan"};
    results->appendResultLines({name, nowhere});
    // Longer than lines are gathered for before they are told.
    pumpMessages([] { return false; }, presentation::gatherTime + 500ms);

    EXPECT_EQ(linesOf(list).size(), 31u);
    EXPECT_EQ(results->nameShown(3), L"kitchen-sensor");
    EXPECT_EQ(results->nameShown(4), L"");
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 3);
    EXPECT_EQ(ListView_GetTopIndex(list), top) << "the list moved";
    EXPECT_TRUE(screenReader.announcements().empty()) << narrow(screenReader.all());
    auto described = L"Hardware address 3C:71:BF:12:34:56\nName kitchen-sensor.local";
    EXPECT_EQ(properties.of(list, "description", 4), described);
    EXPECT_EQ(properties.of(list, "role", 4), std::to_wstring(ROLE_SYSTEM_LINK));
    EXPECT_EQ(toolTip(3), L"http://10.1.2.3\n" + std::wstring(described));
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) << "the name pushed the line out of sight";
    EXPECT_EQ(contextMenu(3, L'n'), (std::vector<std::wstring>{L"Copy &Address", L"Copy &Link",
                                                               L"Copy &Hardware Address",
                                                               L"Copy &Name"}));
    EXPECT_EQ(clipboardText(), L"kitchen-sensor.local");

    // Names as plain text, cut in the middle when long; a new name replaces the old.
    std::pair<std::string, std::wstring> shownAs[] = {
        {"\u202Egnp.exe\u2069.local", L"\ufffdgnp.exe\ufffd"},
        {"<b>x</b>&amp;.lan", L"<b>x</b>&amp;.lan"},
        {std::string(100, 'a') + ".lan", std::wstring(15, L'a') + L"\u2026" + std::wstring(11, L'a') + L".lan"},
        // In the scripts people write them in, as written; right-to-left ones isolated.
        {"küche.local", L"küche"},
        {"مطبخ.local", L"\u2068مطبخ\u2069"},
        {"کتاب\u200Cخانه.lan", L"\u2068کتاب\u200Cخانه.lan\u2069"}, // Persian, with a non-joiner
        {"ܡܛܒܚܐ.local", L"\u2068ܡܛܒܚܐ\u2069"},                       // Syriac
        {"ބަދިގެ.local", L"\u2068ބަދިގެ\u2069"},                       // Thaana
        {"מטבח.local", L"\u2068מטבח\u2069"},
        {"厨房.local", L"厨房"},
        {"रसोई.local", L"रसोई"},
        {"\U0001F373.local", L"\U0001F373"},
    };
    for (const auto& [hostName, shown] : shownAs) {
        results->appendResultLines({{"10.1.2.5", {}, {}, {}, hostName}});
        EXPECT_EQ(results->nameShown(5), shown) << hostName;
    }
    EXPECT_EQ(properties.of(list, "description", 6), L"Name \U0001F373.local");
    results->appendResultLines({{"10.1.2.5", {}, {}, {}, "مطبخ.local"}});
    EXPECT_EQ(properties.of(list, "description", 6), L"Name \u2068مطبخ.local\u2069");
    results->appendResultLines({{"10.1.2.5", {}, {}, {}, shownAs[2].first}});
    EXPECT_EQ(properties.of(list, "description", 6), L"Name " + widen(shownAs[2].first));

    results->clear();
    EXPECT_EQ(properties.of(list, "description", 6), L"") << "a description left behind";
}

// What a network's line says is presentation's (presentation/tests); the menu shows it whole.
TEST(NetworkMenu, ShowsAnAmpersandNotAMnemonic) {
    EXPECT_EQ(windows::menuItemText(L"10.1.2   Wi-Fi (Tom & Jerry)"),
              L"10.1.2   Wi-Fi (Tom && Jerry)");
}

TEST(Languages, TakesTheFirstPreferredOneThatHasACatalogue) {
    struct Case {
        std::vector<std::wstring> preferred;
        std::string chosen;
    };
    // A region without a catalogue falls back to its language, so de-AT gives "de" without looking
    // at fr-FR. ja-JP has none, so the search goes on to pt-BR, but pt-PT does not take the
    // Brazilian one and ends at English. English counts as found: with en-US first, de-DE is not
    // reached.
    const Case cases[] = {
        {{}, "en"},
        {{L"de-DE"}, "de"},
        {{L"de-AT", L"fr-FR"}, "de"},
        {{L"ja-JP", L"pt-BR"}, "pt_BR"},
        {{L"pt-PT"}, "en"},
        {{L"en-US", L"de-DE"}, "en"},
        {{L"en-GB"}, "en"},
        {{L"nl"}, "nl"},
    };
    for (const auto& [preferred, chosen] : cases)
        EXPECT_EQ(windows::useLanguage(preferred), chosen);
    // The language holds for the whole process, and this test has no fixture to put it back.
    windows::useLanguage({});
}

// A counted text keeps every plural form of its language (presentation::pluralForm), and
// is heard in the right one.
TEST(Languages, KeepEachPluralFormOfTheirCatalogues) {
    for (const auto& catalogue :
         std::span(windows::builtInCatalogues, windows::builtInCatalogueCount)) {
        auto forms = presentation::pluralFormCount(catalogue.language);
        for (const auto& translation : catalogue.translations) {
            auto given = std::ranges::count_if(translation.forms, [](auto* form) { return form; });
            if (std::string_view(translation.source).find("%n") != std::string_view::npos)
                EXPECT_EQ(static_cast<std::size_t>(given), forms)
                    << catalogue.language << ": " << translation.source;
            else
                EXPECT_EQ(given, 1) << catalogue.language << ": " << translation.source;
        }
    }
    struct Case {
        const wchar_t* language;
        int devices;
        std::string told;
    };
    const Case cases[] = {
        {L"pl-PL", 2, "Znaleziono 2 urządzenia: "},
        {L"pl-PL", 25, "Znaleziono 25 urządzeń"},
        {L"pl-PL", 254, "Znaleziono 254 urządzenia"},
        {L"fr-FR", 2, "2 appareils trouvés\u00a0: "},
        {L"de-DE", 6, "6 Geräte gefunden"},
        {L"en-US", 6, "6 devices found"},
    };
    for (const auto& [language, devices, told] : cases) {
        windows::useLanguage({language});
        std::vector<presentation::NewLine> lines;
        for (int i = 1; i <= devices; ++i)
            lines.push_back({"[+] 10.0.0." + std::to_string(i) + " - Quendra Basic",
                             presentation::NewLine::Kind::Device});
        EXPECT_EQ(presentation::toldTogether(lines).substr(0, told.size()), told)
            << narrow(language) << " " << devices;
    }
    windows::useLanguage({});
}

TEST_F(Window, SpeaksGermanOnAGermanWindows) {
    ASSERT_EQ(windows::useLanguage({L"de-DE"}), "de");
    // SetUp made its window before the language was chosen, so a new one is opened to be built
    // with German texts. The program's name in the title stays as it is.
    open();
    EXPECT_EQ(textOf(control(windows::scanId)), L"Subnetz durchsuchen");
    EXPECT_EQ(menuText(GetMenu(window->handle()), 0), L"&Hilfe");
    EXPECT_EQ(textOf(window->handle()), L"Quendra Finder");
}

} // namespace
