#include "windows/main_window.h"

#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "windows/accessibility.h"
#include "windows/help_menu.h"
#include "windows/network_menu.h"
#include "windows/subnet_entry.h"
#include "windows/translations.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <array>
#include <cwchar>

namespace windows {
namespace {

constexpr wchar_t windowClass[] = L"QuendraFinderWindow";
constexpr int width = 500;
constexpr int height = 450;
// Both styles serve twice, to create the window and to work out its frame, so the two uses have to
// stay the same.
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;
constexpr UINT_PTR showResultsTimer = 1;

// The window class, registered once for every window of the program, with its icons, which
// go with it when the program ends.
class WindowClass {
public:
    explicit WindowClass(WNDPROC procedure) {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = procedure;
        info.hInstance = GetModuleHandleW(nullptr);
        LoadIconMetric(info.hInstance, MAKEINTRESOURCEW(1), LIM_LARGE, &info.hIcon);
        LoadIconMetric(info.hInstance, MAKEINTRESOURCEW(1), LIM_SMALL, &info.hIconSm);
        info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        info.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        info.lpszClassName = windowClass;
        RegisterClassExW(&info);
        // Kept because icons from LoadIconMetric are not shared ones: whoever loads them has to
        // destroy them.
        icons = {info.hIcon, info.hIconSm};
    }
    ~WindowClass() {
        // The class goes first, since it still refers to the icons destroyed below.
        UnregisterClassW(windowClass, GetModuleHandleW(nullptr));
        for (HICON icon : icons)
            if (icon)
                DestroyIcon(icon);
    }
    // A copy would destroy the same icons a second time.
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

private:
    std::array<HICON, 2> icons{};
};

void registerWindowClass(WNDPROC procedure) {
    // A local static is made at the first call; later calls do nothing, and a different
    // `procedure` passed then would be ignored.
    static WindowClass registered(procedure);
}

HWND createChild(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style,
                 int id) {
    // Made with no size, since layOut places the children later. For a child window the menu
    // parameter carries its identifier, the number that comes back in WM_COMMAND and WM_NOTIFY.
    return CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
}

void addToolTip(HWND parent, HWND tool, const std::wstring& text) {
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND says that uId is the control's handle; TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself, so the window need not relay them. The tip is owned by
    // `parent` and is destroyed with it.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace

MainWindow::MainWindow(UrlOpener openUrl, NetworkNameSource networkNames,
                       std::chrono::milliseconds showingInterval)
    : openUrl(std::move(openUrl)), showingInterval(showingInterval),
      nameReader(std::move(networkNames)) {
    registerWindowClass(windowProc);
    // The returned handle is not needed: windowProc stores it at WM_NCCREATE, and WM_NCDESTROY
    // sets it back to null if creation fails later. WM_CREATE is handled inside this call, so
    // createChildren relies on the members, the engine among them, being constructed already.
    CreateWindowExW(windowExStyle, windowClass, L"Quendra Finder", windowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, createMenuBar(),
                    GetModuleHandleW(nullptr), this);
    if (!window)
        return;
    ACCEL help{FVIRTKEY, VK_F1, instructionsCommand};
    accelerators = CreateAcceleratorTableW(&help, 1);
    // 500 by 450 inside the frame, menu bar included, at the monitor's scale.
    RECT frame{0, 0, scaled(width), scaled(height)};
    // FALSE for the menu leaves its height out of the frame, so the menu bar takes its room from
    // the 450 instead of adding to it.
    AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, windowExStyle, GetDpiForWindow(window));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow() {
    // Null already if the user closed the window. The window goes before the font, which its
    // controls use until they are destroyed; the engine stops after this body, as a member.
    if (window)
        DestroyWindow(window);
    if (font)
        DeleteObject(font);
    if (accelerators)
        DestroyAcceleratorTable(accelerators);
}

bool MainWindow::handleKeys(MSG& message) {
    // Accelerators come first, so that F1 becomes WM_COMMAND with instructionsCommand. A message
    // that either call takes has been dealt with in full and must not be dispatched again.
    return TranslateAcceleratorW(window, accelerators, &message) ||
           IsDialogMessageW(window, &message);
}

void MainWindow::createChildren() {
    prompt =
        createChild(window, WC_STATICW, translate("MainWindow", "Enter Subnet (e.g., 192.168.1):"),
                    SS_LEFT | SS_NOPREFIX, promptId);
    subnetEntry = createSubnetEntry(window, entryId, widen(discovery::getDefaultSubnet()).c_str());
    // The proposal is the default route's network; the computer may sit on others (a VPN,
    // a second card, a virtual switch), and the devices may be on one of those.
    networksBtn =
        createChild(window, WC_BUTTONW, translate("MainWindow", "Networks of this computer"),
                    WS_TABSTOP | BS_OWNERDRAW, networksId);
    setAccessibleRole(networksBtn, ROLE_SYSTEM_BUTTONDROPDOWN);
    addToolTip(
        window, networksBtn,
        translate("MainWindow", "Choose one of this computer's networks (Down in the entry)"));
    scanBtn = createChild(window, WC_BUTTONW, translate("MainWindow", "Scan Subnet"),
                          WS_TABSTOP | BS_PUSHBUTTON, scanId);
    results = std::make_unique<ResultsList>(window, resultsId, openUrl);
    // Read now, in the background, so that the names are there when the list first opens.
    nameReader.refresh(window);
    asio::co_spawn(engine.executor(), pumpResults(engine.resultsChan(), resultQueue, window),
                   asio::detached);
    applyScale();
}

int MainWindow::scaled(int pixels) const {
    // Takes sizes meant for 96 DPI and rounds to the nearest pixel: at 120 DPI, 500 becomes 625
    // and 11 becomes 14 (13.75).
    return MulDiv(pixels, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

void MainWindow::applyScale() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                               GetDpiForWindow(window));
    // The old font is deleted only after the controls have been given the new one, so that none is
    // left with a deleted font.
    HFONT old = font;
    font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (HWND child : {prompt, subnetEntry, networksBtn, scanBtn})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    results->setFont(font);
    if (old)
        DeleteObject(old);
    HDC dc = GetDC(window);
    auto* previous = SelectObject(dc, font);
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    // A font must not stay selected in a device context that is given back.
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    lineHeight = text.tmHeight;
    layOut();
}

void MainWindow::layOut() {
    RECT client;
    GetClientRect(window, &client);
    int right = client.right;
    int bottom = client.bottom;
    int margin = scaled(11);
    int gap = scaled(7);
    int inner = right - 2 * margin;
    // From top to bottom, at 96 DPI with a line height of 15: the prompt at 11, the entry at 30
    // (11 + 15 + 4) and 23 high, the scan button at 60 and 25 high, the list from 92 to the bottom
    // margin.
    int y = margin;
    MoveWindow(prompt, margin, y, inner, lineHeight, TRUE);
    y += lineHeight + scaled(4);
    int entryHeight = lineHeight + scaled(8);
    MoveWindow(subnetEntry, margin, y, inner - entryHeight - scaled(4), entryHeight, TRUE);
    // As wide as it is high. The entry was made narrower by this width plus 4, which leaves that
    // gap between them.
    MoveWindow(networksBtn, right - margin - entryHeight, y, entryHeight, entryHeight, TRUE);
    y += entryHeight + gap;
    int buttonHeight = lineHeight + scaled(10);
    MoveWindow(scanBtn, margin, y, inner, buttonHeight, TRUE);
    y += buttonHeight + gap;
    // In a very low window the space left would be negative; the list then gets no height.
    MoveWindow(results->handle(), margin, y, inner, std::max(0, bottom - margin - y), TRUE);
    results->fitColumn();
}

void MainWindow::onScanTapped() {
    if (!showValidity(subnetEntry)) {
        showRefusal(subnetEntry);
        return;
    }
    // What arrived before the tap belongs to the list it clears, shown or not.
    KillTimer(window, showResultsTimer);
    showScheduled = false;
    resultQueue.takeAll();
    results->clear();
    results->appendPlainLine(translate("MainWindow", "Scanning..."));
    asio::co_spawn(engine.executor(),
                   discovery::scanNetwork(entryText(subnetEntry), engine.resultsChan(),
                                          discovery::httpPort, discovery::systemNameSources()),
                   asio::detached);
}

void MainWindow::onResultsArrived(bool showNow) {
    auto sinceLast = std::chrono::steady_clock::now() - lastShown;
    // lastShown starts at the clock's zero, so the first results normally appear at once.
    if (showNow || sinceLast >= showingInterval) {
        showWaitingResults();
        return;
    }
    // One timer is enough: it shows whatever has queued up by the time it fires.
    if (showScheduled)
        return;
    // With an interval of 100 ms and the last showing 30 ms ago, the wait is 70 ms. Rounded up,
    // since the timer shows the results without checking the interval again.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(showingInterval - sinceLast);
    SetTimer(window, showResultsTimer, static_cast<UINT>(wait.count()), nullptr);
    showScheduled = true;
}

void MainWindow::showWaitingResults() {
    // SetTimer repeats until it is killed. This also drops a timer still pending when results are
    // shown directly.
    KillTimer(window, showResultsTimer);
    showScheduled = false;
    results->appendResultLines(resultQueue.takeAll());
    lastShown = std::chrono::steady_clock::now();
}

void MainWindow::showNetworks() {
    // With the names known now; those that changed come in for the next opening.
    nameReader.refresh(window);
    showNetworkMenu(subnetEntry, networkNames);
}

void MainWindow::drawNetworksButton(const DRAWITEMSTRUCT& item) {
    // A push button showing a down arrow, drawn by the theme as Windows draws its own.
    bool pressed = item.itemState & ODS_SELECTED;
    RECT bounds = item.rcItem;
    // Null when visual styles are off; the classic frame is drawn instead.
    if (HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON")) {
        int state =
            pressed ? PBS_PRESSED : (item.itemState & ODS_FOCUS ? PBS_DEFAULTED : PBS_NORMAL);
        DrawThemeParentBackground(item.hwndItem, item.hDC, &bounds);
        DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, state, &bounds, nullptr);
        CloseThemeData(theme);
    } else {
        DrawFrameControl(item.hDC, &bounds, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    }
    // For a button 24 wide, side is 6: the arrow is 12 wide and runs from 3 above the centre to 4
    // below it. Pressed, it moves by one pixel right and down.
    int side = (bounds.right - bounds.left) / 4;
    int centreX = (bounds.left + bounds.right) / 2 + (pressed ? 1 : 0);
    int centreY = (bounds.top + bounds.bottom) / 2 + (pressed ? 1 : 0);
    POINT arrow[] = {{centreX - side, centreY - side / 2},
                     {centreX + side, centreY - side / 2},
                     {centreX, centreY + side / 2 + 1}};
    auto* oldBrush = SelectObject(item.hDC, GetSysColorBrush(COLOR_BTNTEXT));
    // No outline, only the filled triangle. The brush and the pen belong to the system and are not
    // deleted; the old ones are put back.
    auto* oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
    Polygon(item.hDC, arrow, 3);
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
    if (item.itemState & ODS_FOCUS && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&bounds, -scaled(3), -scaled(3));
        DrawFocusRect(item.hDC, &bounds);
    }
}

void MainWindow::onSettingChanged(WPARAM setting, const wchar_t* area) {
    // The text size or the fonts: everything new, in its new size.
    if (setting == SPI_SETNONCLIENTMETRICS || setting == SPI_SETICONTITLELOGFONT ||
        (area && std::wcscmp(area, L"WindowMetrics") == 0))
        applyScale();
    if (setting == SPI_SETHIGHCONTRAST)
        RedrawWindow(window, nullptr, nullptr,
                     RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the object's pointer. Those that come before it, such as
    // WM_GETMINMAXINFO, find no object below and get the default handling.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->onMessage(message, wParam, lParam);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        createChildren();
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_DPICHANGED: {
        // Windows suggests a rectangle that suits the new monitor. The font still has to be made
        // anew for its DPI, which applyScale does along with the layout.
        const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        applyScale();
        return 0;
    }
    case WM_ACTIVATE:
        // Gives the focus back where it was when the window is active again, as dialogs do.
        if (LOWORD(wParam) == WA_INACTIVE)
            lastFocus = GetFocus();
        else
            SetFocus(lastFocus && IsChild(window, lastFocus) ? lastFocus : subnetEntry);
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        results->onColoursChanged();
        RedrawWindow(window, nullptr, nullptr,
                     RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        return 0;
    case WM_SETTINGCHANGE:
        onSettingChanged(wParam, reinterpret_cast<const wchar_t*>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        // Gives the prompt the window's own background instead of the dialog grey. The brush is
        // the system's, so it is not deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: // Enter, from the dialog manager: it acts on the button with the focus
            if (HWND focus = GetFocus(); focus == scanBtn || focus == networksBtn)
                SendMessageW(focus, BM_CLICK, 0, 0);
            return 0;
        case scanId:
            onScanTapped();
            return 0;
        case networksId:
            // Moved before the menu opens, so that the entry has the focus afterwards even if no
            // network is chosen.
            SetFocus(subnetEntry);
            showNetworks();
            return 0;
        case entryId:
            if (HIWORD(wParam) == EN_CHANGE)
                showValidity(subnetEntry);
            return 0;
        case instructionsCommand:
            showInstructions(window);
            return 0;
        case aboutCommand:
            showAbout(window);
            return 0;
        }
        break;
    case scanRequested:
        onScanTapped();
        return 0;
    case networksRequested:
        showNetworks();
        return 0;
    case namesArrived:
        // The message hands over a map made with new: the unique_ptr takes it and deletes it once
        // its content has been moved out.
        networkNames =
            std::move(*std::unique_ptr<NetworkNames>(reinterpret_cast<NetworkNames*>(lParam)));
        return 0;
    case resultsArrived:
        onResultsArrived(wParam);
        return 0;
    case WM_TIMER:
        if (wParam == showResultsTimer) {
            showWaitingResults();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto& notification = *reinterpret_cast<const NMHDR*>(lParam);
        if (notification.idFrom == resultsId)
            if (auto handled = results->onNotify(notification))
                return *handled;
        break;
    }
    case WM_DRAWITEM:
        if (wParam == networksId) {
            drawNetworksButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // The children still exist at WM_DESTROY, being destroyed after their parent gets it, so
        // this is the time to clear what was set on them.
        clearAccessibleProperties(networksBtn);
        results->onParentDestroyed();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        HWND closing = window;
        // The window's last message. Clearing the pointer keeps windowProc from reaching the
        // object again, and the null handle keeps the destructor from destroying the window twice;
        // the copy in `closing` serves the final default call.
        SetWindowLongPtrW(closing, GWLP_USERDATA, 0);
        window = nullptr;
        return DefWindowProcW(closing, message, wParam, lParam);
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace windows
