// Measures how long the real window takes to show device lines as they arrive: the
// engine's results pump hands 254 device results to the window, and each is timed from
// the moment it is sent until its line is laid out and in view at the bottom of the list.
// Prints medians over several rounds: ms for a burst of 254 (first sent to last shown), then
// ms for lines 10, 50 and 254 when results arrive one at a time. A line counts as shown once
// it is laid out, in view at the bottom and painted.
#include "discovery/engine.h"
#include "qt/main_window.h"
#include "qt/results_list.h"
#include "timing.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <future>
#include <vector>

namespace {

using bench::Clock;
using bench::median;
using bench::msSince;
constexpr int deviceCount = 254;

// Tells whether one widget has been painted since it was last watched.
class PaintWatch : public QObject {
public:
    void watch(QWidget* widget) {
        if (watched)
            watched->removeEventFilter(this);
        watched = widget;
        painted = false;
        widget->installEventFilter(this);
    }
    bool seen() const { return painted; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == watched && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QPointer<QWidget> watched; // lines are deleted when the list is cleared
    bool painted = false;
};

class ListUnderTest {
public:
    ListUnderTest() : scrollArea(window.findChild<QScrollArea*>()) {
        window.show();
        asio::co_spawn(engine.executor(),
                       qt::pumpResults(engine.resultsChan(), scrollArea->widget(), scrollArea),
                       asio::detached);
    }

    void clear() { qt::clearResults(scrollArea->widget()); }

    // Sends results first..last on the engine thread, as probes would, and returns once
    // the pump has taken them all.
    void send(int first, int last) {
        std::promise<void> taken;
        asio::co_spawn(
            engine.executor(),
            [&]() -> asio::awaitable<void> {
                for (int i = first; i <= last; ++i) {
                    discovery::ScanResult res{
                        "192.168.1." + std::to_string(i), "Quendra Basic", {}};
                    co_await engine.resultsChan().async_send({}, std::move(res),
                                                             discovery::noThrow);
                }
            },
            [&](std::exception_ptr) { taken.set_value(); });
        taken.get_future().wait();
    }

    // Runs the event loop until `count` lines are laid out, the last one is in view and
    // has been painted. Looks only at the last line, so that checking costs the same at
    // any length.
    void showUntil(int count) {
        auto* lines = scrollArea->widget()->layout();
        auto* bar = scrollArea->verticalScrollBar();
        QWidget* watched = nullptr;
        for (;;) {
            QCoreApplication::processEvents();
            if (lines->count() != count || bar->value() != bar->maximum())
                continue;
            if (count == 0)
                return;
            auto* last = lines->itemAt(count - 1)->widget();
            if (last->visibleRegion().isEmpty())
                continue;
            if (last != watched) {
                watched = last;
                painted.watch(last);
            }
            if (painted.seen())
                return;
        }
    }

private:
    discovery::Engine engine;
    qt::MainWindow window;
    QScrollArea* scrollArea;
    PaintWatch painted;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ListUnderTest list;
    constexpr int rounds = 7;
    constexpr std::array<int, 3> reportedLines{10, 50, deviceCount};

    std::vector<double> bursts;
    std::array<std::vector<double>, reportedLines.size()> lineCosts;
    for (int round = 0; round < rounds; ++round) {
        list.clear();
        list.showUntil(0);
        auto start = Clock::now();
        list.send(1, deviceCount);
        list.showUntil(deviceCount);
        bursts.push_back(msSince(start));

        list.clear();
        list.showUntil(0);
        for (int i = 1; i <= deviceCount; ++i) {
            auto sent = Clock::now();
            list.send(i, i);
            list.showUntil(i);
            double ms = msSince(sent);
            for (std::size_t k = 0; k < reportedLines.size(); ++k)
                if (i == reportedLines[k])
                    lineCosts[k].push_back(ms);
        }
    }
    std::printf("%.1f", median(bursts));
    for (const auto& costs : lineCosts)
        std::printf("\t%.2f", median(costs));
    std::printf("\n");
    return 0;
}
