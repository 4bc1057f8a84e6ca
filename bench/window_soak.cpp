// Soaks the real window in many sweeps of 127.0.0, each started as a user does, with Enter
// in the entry, and reads the list after each. Prints, before the first sweep and after every
// 50th: the sweeps so far, the resident memory in KiB, open file descriptors and threads;
// then the number of sweeps whose list was not whole ("Scanning...", each device once,
// "Scan complete." last). Runs offscreen, in the private network bench/soak.sh makes.
// Usage: window_soak SWEEPS DEVICES
#include "qt/main_window.h"
#include "qt/subnet_entry.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// A field of /proc/self/status, such as VmRSS (KiB) or Threads.
long statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == name + ":") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

long openDescriptors() {
    auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return std::distance(std::filesystem::begin(entries), std::filesystem::end(entries));
}

// The list's lines, as a screen reader reads them.
QStringList lines(QScrollArea* list) {
    QStringList texts;
    for (auto* line : list->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        texts << QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name);
    return texts;
}

bool wholeSweep(const QStringList& shown, int devices) {
    auto unique = std::set<QString>(shown.begin(), shown.end());
    auto deviceLines = std::count_if(shown.begin(), shown.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("[+] "));
    });
    return shown.size() == devices + 2 && static_cast<int>(unique.size()) == shown.size() &&
           shown.first() == QStringLiteral("Scanning...") &&
           shown.last() == QStringLiteral("Scan complete.") && deviceLines == devices;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: window_soak SWEEPS DEVICES\n", stderr);
        return 2;
    }
    int sweeps = std::stoi(argv[1]), devices = std::stoi(argv[2]);
    qt::MainWindow window;
    window.show();
    auto* entry = window.findChild<qt::SubnetEntry*>();
    auto* list = window.findChild<QScrollArea*>();
    entry->setText(QStringLiteral("127.0.0"));
    auto sample = [](int sweep) {
        std::printf("%d\t%ld\t%ld\t%ld\n", sweep, statusField("VmRSS"), openDescriptors(),
                    statusField("Threads"));
        std::fflush(stdout);
    };
    int broken = 0;
    sample(0);
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_Return);
        auto shown = lines(list);
        for (; shown.size() < 2 || shown.last() != QStringLiteral("Scan complete.");
             shown = lines(list))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!wholeSweep(shown, devices)) {
            ++broken;
            std::fprintf(stderr, "sweep %d: %s\n", sweep, qPrintable(shown.join(" | ")));
        }
        if (sweep % 50 == 0)
            sample(sweep);
    }
    std::printf("broken\t%d\n", broken);
    return 0;
}
