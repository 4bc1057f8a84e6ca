// Measures what the names of the networks cost the window: how long it takes to start
// (built until first painted), and to open the list of networks (Down in the entry until
// the list is painted), with whatever system bus DBUS_SYSTEM_BUS_ADDRESS names. The list is
// opened once at start, before any name can have arrived, then again once the names are
// in. Prints medians in ms: start, first opening, later openings; then how many lines
// carry a name.
#include "qt/main_window.h"
#include "qt/subnet_entry.h"
#include "timing.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::Clock;
using bench::median;
using bench::msSince;

// Runs the event loop until `widget()` gives a widget that has been painted.
void waitUntilPainted(const std::function<QWidget*()>& widget) {
    class PaintWatch : public QObject {
    public:
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    QWidget* watched = nullptr;
    for (;;) {
        if (!watched && (watched = widget()))
            watched->installEventFilter(&watch);
        if (watch.painted)
            break;
        QCoreApplication::processEvents();
    }
    watched->removeEventFilter(&watch);
}

double openList(qt::SubnetEntry* entry) {
    auto start = Clock::now();
    QTest::keyClick(entry, Qt::Key_Down);
    waitUntilPainted([] { return QApplication::activePopupWidget(); });
    return msSince(start);
}

void closeList() {
    auto* list = QApplication::activePopupWidget();
    QTest::keyClick(list, Qt::Key_Escape);
    while (QApplication::activePopupWidget())
        QCoreApplication::processEvents();
}

int namedLines() {
    auto* list = QAccessible::queryAccessibleInterface(QApplication::activePopupWidget());
    int named = 0;
    for (int i = 0; i < list->childCount(); ++i)
        named += list->child(i)->text(QAccessible::Name).contains(QStringLiteral(" · "));
    return named;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    constexpr int rounds = 9;
    std::vector<double> starts, firstOpenings, openings;
    int named = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        qt::MainWindow window;
        window.show();
        waitUntilPainted([&] { return &window; });
        starts.push_back(msSince(start));
        auto* entry = window.findChild<qt::SubnetEntry*>();
        entry->setFocus();
        firstOpenings.push_back(openList(entry));
        closeList();
        // Long enough for any answer, and for a silent bus's check to end.
        QTest::qWait(2500);
        openings.push_back(openList(entry));
        named = namedLines();
        closeList();
    }
    std::printf("%.2f\t%.2f\t%.2f\t%d\n", median(starts), median(firstOpenings), median(openings),
                named);
    return 0;
}
