// Measures the Windows program under Wine: one sweep of a lab scenario through the engine,
// or through the window, or the window's start; or soaks the window in many sweeps. See
// bench/windows.sh for how the pieces fit together.
#include "discovery/engine.h"
#include "discovery/hardware_address.h"
#include "discovery/sweep.h"
#include "windows/main_window.h"
#include "windows/translations.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double milliseconds(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
}

double cpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return milliseconds(kernel) + milliseconds(user);
}

PROCESS_MEMORY_COUNTERS memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

int threads() {
    int count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

// Prints: wall ms, CPU ms, peak working set over idle KiB, most threads, devices found.
// (Wine counts no handles and no private bytes.)
int measureSweep() {
    discovery::Engine engine;
    std::promise<std::pair<Clock::time_point, std::size_t>> ended;
    auto reader = [&]() -> asio::awaitable<void> {
        std::size_t devices = 0;
        for (;;) {
            auto [error, result] = co_await engine.resultsChan().async_receive(discovery::noThrow);
            if (error || result.IP.empty())
                break;
            ++devices;
        }
        ended.set_value({Clock::now(), devices});
    };
    asio::co_spawn(engine.executor(), reader(), asio::detached);
    auto idle = memory().WorkingSetSize;
    double cpuBefore = cpuMilliseconds();
    auto start = Clock::now();
    asio::co_spawn(engine.executor(), discovery::scanNetwork("127.0.0", engine.resultsChan()),
                   asio::detached);
    auto result = ended.get_future();
    int mostThreads = 0;
    do
        mostThreads = std::max(mostThreads, threads());
    while (result.wait_for(100ms) != std::future_status::ready);
    auto [end, devices] = result.get();
    std::printf("%.1f\t%.1f\t%lld\t%d\t%zu\n",
                std::chrono::duration<double, std::milli>(end - start).count(),
                cpuMilliseconds() - cpuBefore,
                static_cast<long long>(memory().PeakWorkingSetSize - idle) / 1024, mostThreads,
                devices);
    return 0;
}

// Prints: ms from the process's creation to the window's first paint, ms from main() to
// it, and the working set then, in KiB.
int measureStart() {
    auto entered = Clock::now();
    windows::MainWindow window([](HWND, const std::wstring&) {});
    ShowWindow(window.handle(), SW_SHOW);
    UpdateWindow(window.handle()); // paints now, before any other message
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    std::printf("%.1f\t%.1f\t%zu\n", milliseconds(now) - milliseconds(created),
                std::chrono::duration<double, std::milli>(Clock::now() - entered).count(),
                memory().WorkingSetSize / 1024);
    return 0;
}

// The window, shown, with 127.0.0 in its entry.
struct ReadyWindow {
    windows::MainWindow window{[](HWND, const std::wstring&) {}};
    HWND entry = GetDlgItem(window.handle(), windows::entryId);
    HWND list = GetDlgItem(window.handle(), windows::resultsId);

    ReadyWindow() {
        ShowWindow(window.handle(), SW_SHOW);
        UpdateWindow(window.handle());
        SetWindowTextW(entry, L"127.0.0");
    }
};

// Runs the window's messages until the list's last line is "Scan complete.".
void pumpUntilComplete(HWND list) {
    auto complete = windows::translate("ResultLine", "Scan complete.");
    for (;;) {
        int count = ListView_GetItemCount(list);
        wchar_t text[64] = {};
        ListView_GetItemText(list, count - 1, 0, text, 64);
        if (count > 1 && complete == text)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Prints: ms from Enter in the entry to "Scan complete." painted at the bottom of the
// list, for a sweep of 127.0.0, and the devices listed.
int measureWindow() {
    ReadyWindow ready;
    auto start = Clock::now();
    SendMessageW(ready.entry, WM_KEYDOWN, VK_RETURN, 0);
    pumpUntilComplete(ready.list);
    UpdateWindow(ready.list);
    std::printf("%.1f\t%d\n",
                std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                ListView_GetItemCount(ready.list) - 2);
    return 0;
}

// Whether the list holds one whole sweep: "Scanning...", then `devices` device lines, each
// once, then "Scan complete." and nothing else.
bool wholeSweep(HWND list, int devices) {
    std::set<std::wstring> lines;
    int count = ListView_GetItemCount(list);
    for (int line = 0; line < count; ++line) {
        wchar_t text[64] = {};
        ListView_GetItemText(list, line, 0, text, 64);
        lines.insert(text);
    }
    return count == devices + 2 && static_cast<int>(lines.size()) == count &&
           lines.contains(windows::translate("MainWindow", "Scanning...")) &&
           std::ranges::count_if(lines, [](const std::wstring& line) {
               return line.starts_with(L"[+] ");
           }) == devices;
}

// Sweeps 127.0.0 `sweeps` times through the window, each started with Enter in the entry,
// and reads the list after each. Prints, before the first sweep and after every 50th: the
// sweeps so far, the working set in KiB, the process's handles, its threads, and the GDI and
// USER objects of its windows; then the number of sweeps whose list was not whole.
int soak(int sweeps, int devices) {
    ReadyWindow ready;
    auto sample = [](int sweep) {
        DWORD handles = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handles);
        std::printf("%d\t%zu\t%lu\t%d\t%lu\t%lu\n", sweep, memory().WorkingSetSize / 1024, handles,
                    threads(), GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                    GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
        std::fflush(stdout);
    };
    int broken = 0;
    sample(0);
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
        SendMessageW(ready.entry, WM_KEYDOWN, VK_RETURN, 0);
        pumpUntilComplete(ready.list);
        if (!wholeSweep(ready.list, devices)) {
            ++broken;
            std::fprintf(stderr, "sweep %d: %d lines\n", sweep, ListView_GetItemCount(ready.list));
        }
        if (sweep % 50 == 0)
            sample(sweep);
    }
    std::printf("broken\t%d\n", broken);
    return 0;
}

// Prints the microseconds that one reading of the neighbour table takes, where probes look
// up the hardware addresses of devices: the mean of 254.
int measureLookups() {
    auto start = Clock::now();
    for (unsigned host = 1; host <= 254; ++host)
        discovery::readNeighbourTable();
    std::printf("%.1f\n",
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 254);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "sweep")
        return measureSweep();
    if (command == "start")
        return measureStart();
    if (command == "window")
        return measureWindow();
    if (command == "lookups")
        return measureLookups();
    if (command == "soak" && argc == 4)
        return soak(std::stoi(argv[2]), std::stoi(argv[3]));
    std::fputs("usage: windows_bench sweep|window|start|lookups|soak SWEEPS DEVICES\n", stderr);
    return 2;
}
