#include "discovery/subnet.h"
#include "loopback.h"
#include "windows/help_menu.h"
#include "windows/main_window.h"
#include "windows/network_menu.h"
#include "windows/subnet_entry.h"
#include "windows/translations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using loopback::Reply;
using windows::widen;

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::vector<std::wstring> linesOf(HWND list) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, i, 0, text, 256);
        lines.emplace_back(text);
    }
    return lines;
}

std::wstring menuText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

// A dialog or menu runs a message loop of its own until it closes; a timer's callback runs
// inside that loop, so the test reads what it shows from there, then closes it.
std::function<void()> onModalLoop;

void CALLBACK modalTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (onModalLoop)
        onModalLoop();
}

class Window : public testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { windows::useLanguage({}); }

    void open(windows::NetworkNameSource networkNames = windows::systemNetworkNames) {
        window.reset();
        window = std::make_unique<windows::MainWindow>(
            [this](HWND, const std::wstring& url) { opened.push_back(url); }, std::move(networkNames));
        ShowWindow(window->handle(), SW_SHOW);
        pumpUntil([] { return false; }, 100ms);
    }

    HWND control(int id) const { return GetDlgItem(window->handle(), id); }
    std::vector<std::wstring> lines() const { return linesOf(control(windows::resultsId)); }

    /// Runs the window's messages as the program's loop does, until `done` or `timeout`.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        for (auto deadline = loopback::Clock::now() + timeout; !done();) {
            if (loopback::Clock::now() > deadline)
                return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message != WM_QUIT && !window->handleKeys(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

    void type(const wchar_t* text) { SetWindowTextW(control(windows::entryId), text); }
    void pressKey(HWND target, WPARAM key) {
        SetFocus(target);
        SendMessageW(target, WM_KEYDOWN, key, 0);
        SendMessageW(target, WM_KEYUP, key, 0);
    }
    bool completed(std::size_t sweeps) const {
        auto all = lines();
        return std::ranges::count(all, windows::translate("ResultsList", "Scan complete.")) ==
               static_cast<std::ptrdiff_t>(sweeps);
    }

    /// Runs `command`, which opens a modal loop, and `inside` within that loop.
    void runModal(const std::function<void()>& command, const std::function<void()>& inside) {
        bool ran = false;
        onModalLoop = [&] {
            inside();
            ran = true;
        };
        SetTimer(nullptr, 0, 200, modalTimer);
        command();
        EXPECT_TRUE(pumpUntil([&] { return ran; }, 10s)) << "no modal loop ran";
        onModalLoop = nullptr;
    }

    /// Down in the entry: the lines of the list of networks, read while it is open.
    std::vector<std::wstring> listNetworks() {
        std::vector<std::wstring> listed;
        runModal([&] { PostMessageW(control(windows::entryId), WM_KEYDOWN, VK_DOWN, 0); },
                 [&] {
                     HWND menuWindow = FindWindowW(L"#32768", nullptr);
                     ASSERT_NE(menuWindow, nullptr);
                     auto menu =
                         reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                     for (int i = 0; i < GetMenuItemCount(menu); ++i)
                         listed.push_back(menuText(menu, static_cast<UINT>(i)));
                     EndMenu();
                 });
        return listed;
    }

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
    POINT origin{0, 0};
    ClientToScreen(window->handle(), &origin);
    auto scale = [&](int pixels) { return MulDiv(pixels, GetDpiForWindow(window->handle()), 96); };
    EXPECT_EQ(client.right, scale(500));
    // The menu bar sits inside the 450, above the client area.
    EXPECT_EQ(origin.y + client.bottom - frame.top - GetSystemMetrics(SM_CYCAPTION) -
                  GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CXPADDEDBORDER),
              scale(450));
}

TEST_F(Window, RefusesAnInvalidPrefixAndShowsWhyOnceLeft) {
    HWND entry = control(windows::entryId);
    SetFocus(entry);
    type(L"192.168.1.1");
    EXPECT_FALSE(windows::showsError(entry)) << "no error look while typing";
    SetFocus(control(windows::scanId));
    EXPECT_TRUE(windows::showsError(entry)) << "the error look once the entry is left";

    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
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
    pressKey(entry, VK_RETURN);
    EXPECT_EQ(lines(), std::vector<std::wstring>{L"Scanning..."});
    ASSERT_TRUE(pumpUntil([&] { return completed(1); }, 20s));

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

TEST_F(Window, ClosesAtOnceMidSweep) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::Server muteHosts(Reply{{}, true}, "0.0.0.0", 80);
    type(L"127.0.0");
    SendMessageW(control(windows::scanId), BM_CLICK, 0, 0);
    ASSERT_TRUE(muteHosts.waitForVisits(50, 5s));

    // Hidden first: without a window manager, Wine waits up to 2 s for the X server to take
    // a shown window off the screen, which is no time of the program's.
    ShowWindow(window->handle(), SW_HIDE);
    auto start = loopback::Clock::now();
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
         L"This application is designed to find " MAKER_WEBSITE
         L" devices connected to your LAN.\n\nIMPORTANT: The computer running this app must be "
         L"in the same network segment (subnet) as the Quendras. If they are on different VLANs "
         L"or subnets, the scanner will not be able to reach them."},
    };
    for (const auto& [command, title, text] : cases) {
        std::wstring shownTitle, shownText;
        bool windowTookInput = true;
        runModal([&] { PostMessageW(window->handle(), WM_COMMAND, command, 0); },
                 [&] {
                     HWND dialog = FindWindowW(L"#32770", nullptr);
                     ASSERT_NE(dialog, nullptr);
                     shownTitle = textOf(dialog);
                     shownText = textOf(GetDlgItem(dialog, 0xffff)); // the message's static
                     windowTookInput = IsWindowEnabled(window->handle());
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
    EXPECT_LT(loopback::Clock::now() - start, 5s) << "the list waited for the names";
    EXPECT_EQ(listed, std::vector<std::wstring>{L"No network found"});
}

TEST(NetworkLine, ShowsAnAdaptersNameAsPlainText) {
    struct Case {
        std::string adapter;
        std::wstring shown;
    };
    const Case cases[] = {
        {"Wi-Fi 2", L"Wi-Fi 2"},
        {"Tom & Jerry", L"Tom & Jerry"},
        {"Tab\there", L"Tab\ufffdhere"},
        {"new\nline", L"new\ufffdline"},
        {"\xe2\x80\xae" "evil", L"\ufffdevil"},                       // right-to-left override
        {"\xd7\xa8\xd7\xa9\xd7\xaa", L"\u2068\u05e8\u05e9\u05ea\u2069"}, // Hebrew, isolated
        {std::string(100, 'a') + std::string(100, 'b'),
         std::wstring(23, L'a') + L"\u2026" + std::wstring(23, L'b')},
    };
    for (const auto& [adapter, shown] : cases)
        EXPECT_EQ(windows::networkLine({"10.1.2", adapter, discovery::LinkKind::WiFi, {}}),
                  L"10.1.2   Wi-Fi (" + shown + L")")
            << adapter;
    // & is no mnemonic in the menu.
    EXPECT_EQ(windows::menuItemText(L"10.1.2   Wi-Fi (Tom & Jerry)"),
              L"10.1.2   Wi-Fi (Tom && Jerry)");
}

TEST(Languages, TakesTheFirstPreferredOneThatHasACatalogue) {
    struct Case {
        std::vector<std::wstring> preferred;
        std::string chosen;
    };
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
    windows::useLanguage({});
}

TEST_F(Window, SpeaksGermanOnAGermanWindows) {
    ASSERT_EQ(windows::useLanguage({L"de-DE"}), "de");
    open();
    EXPECT_EQ(textOf(control(windows::scanId)), L"Subnetz durchsuchen");
    EXPECT_EQ(menuText(GetMenu(window->handle()), 0), L"&Hilfe");
    EXPECT_EQ(textOf(window->handle()), L"Quendra Finder");
}

} // namespace
