/*
 * Tests the main window from outside, by typing, clicking and reading it as a screen reader would,
 * against real servers on loopback addresses. Before the tests run, main moves the process into a
 * private network namespace and points it at a system bus that does not exist; tests that need the
 * namespace are skipped when it cannot be had. A fresh window is made before each test and
 * destroyed after it, and tests that change links, buses, translations or name sources build a
 * second window once the change is in place. Some tests drive a whole sweep with scan() and wait
 * for its lines, while others add lines directly with qt::appendResultLine. One test runs this
 * same program again as a child, which closes its window in the middle of a sweep and times its
 * own end.
 */
#include "avahi_daemon.h"
#include "child_process.h"
#include "dnsmasq.h"
#include "ethernet_lab.h"
#include "loopback.h"
#include "name_responder.h"
#include "presentation/announcements.h"
#include "presentation/lines.h"
#include "presentation/words.h"
#include "qt/announcer.h"
#include "qt/main_window.h"
#include "qt/results_list.h"
#include "qt/subnet_entry.h"
#include "qt/translations.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>
#include <tuple>

using namespace std::chrono_literals;
using loopback::Reply;

namespace {

// Empty when the process is in its private namespace, otherwise the reason it is not. main sets it
// once before the tests start, and as a global it keeps the text alive for QSKIP, which is handed
// a bare pointer.
std::optional<std::string> privateNetworkUnavailable;

// A macro, because QSKIP returns from the function it is written in: the test's own.
#define SKIP_WITHOUT_PRIVATE_NETWORK()                                                             \
    do {                                                                                           \
        if (privateNetworkUnavailable)                                                             \
            QSKIP(privateNetworkUnavailable->c_str());                                             \
    } while (false)

// Given to this executable by closingMidSweepEndsAtOnce and looked for by main in the first
// argument, before anything else is set up.
const QString closeMidSweepFlag = QStringLiteral("--close-mid-sweep");

// Asks Qt's accessibility interface and not the widget's own text, so rich text and keyboard
// mnemonics do not get in the way of a comparison. The object has to be one Qt has such an
// interface for, as it has for widgets.
QString accessibleName(QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// Links of the test's own, each with an address: veth links (their peers have none) or
// tun devices. Removed when it ends.
class TestLinks {
public:
    // The kind decides what the list of networks calls the link: the tests expect a tun device to
    // read as "VPN" and a veth link as "Virtual".
    enum Kind { Veth, Tun };
    struct Link {
        QString name;
        QString address;
        Kind kind = Veth;
    };
    // Makes the links one after another and gives up at the first that fails, leaving `made`
    // false, so that a test can skip instead of failing on a computer that does not allow it.
    explicit TestLinks(const QList<Link>& links) {
        for (const auto& link : links) {
            auto add = link.kind == Tun ? QStringLiteral("ip tuntap add dev %1 mode tun")
                                        : QStringLiteral("ip link add %1 type veth peer name %1p");
            auto command = (add + " && ip addr add %2/24 dev %1 && ip link set %1 up")
                               .arg(link.name, link.address);
            if (std::system(qPrintable(command)) != 0)
                return;
            // Noted once the link is up, so the destructor deletes just what was made here, even
            // after a later link has failed.
            names << link.name;
        }
        made = true;
    }
    // Runs after a partial construction too. Deleting one end of a veth pair takes its peer along,
    // so the peers need no command of their own. A failure is a warning, because a destructor has
    // no way to fail the test.
    ~TestLinks() {
        for (const auto& name : std::as_const(names))
            if (std::system(qPrintable("ip link del " + name)) != 0)
                qWarning("could not remove the test's link %s", qPrintable(name));
    }
    // True once the whole list is up; tests read it straight after construction and skip when it
    // is false.
    bool made = false;

private:
    QStringList names;
};

// What the tests' system bus is when none of them sets one: none at all, whatever runs on
// this computer.
const QByteArray noSystemBus = "unix:path=/nonexistent/system_bus_socket";

// A private bus, with a NetworkManager that knows `networks` (see network_manager_mock.py)
// unless they are null; this process's system bus while it lives. Its address is empty
// when it could not start; missing() then tells whether that is for want of a program.
class NetworkManagerMock {
public:
    // Starts the fixture with the networks as one argument of compact JSON, or the word null for a
    // value that is not an array, then waits up to 30 s for the line that holds the bus's address.
    // The variable is set even when that line is empty, so callers look at `address` before they
    // go on, and make their window afterwards so that it meets this bus.
    explicit NetworkManagerMock(const QJsonValue& networks)
        : fixture(QStringLiteral(NETWORK_MANAGER_MOCK),
                  {QString::fromUtf8(
                      networks.isArray()
                          ? QJsonDocument(networks.toArray()).toJson(QJsonDocument::Compact)
                          : QByteArray("null"))},
                  {.input = true, .output = true}),
          address(fixture.readLine(30000).trimmed()) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    }
    // Waits up to 10 s for the fixture to end, so callers ask this after finding the address
    // empty; with a running bus the wait would be for nothing.
    bool missing() { return fixture.waitForExit(10000) == 77; }
    // The variable goes back first, so that nothing new turns to the bus while it is going down.
    // The fixture's input is closed before the wait for its end.
    ~NetworkManagerMock() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", noSystemBus);
        fixture.closeInput();
        fixture.waitForExit(10000);
    }

private:
    // Has to stay declared before `address`: members are initialised in the order of declaration,
    // and the address is read from this process's output.
    ChildProcess fixture;

public:
    const QByteArray address;
};

// A system bus that takes connections and never says a word.
class SilentBus {
public:
    // Listens but never accepts. The kernel completes connections up to the backlog on its own, so
    // a client believes it is connected and then waits for a greeting that does not come.
    SilentBus() {
        auto path = folder.filePath(QStringLiteral("system_bus_socket")).toUtf8();
        // Zeroed in full, and the copy below leaves out the last byte, so the path is terminated
        // whatever its length.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // This check also covers a failed socket(), since bind refuses the descriptor -1. Without
        // the socket the test would be about an absent bus, which is a different case, so the run
        // ends here.
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 16) != 0)
            qFatal("cannot make a silent bus at %s", path.constData());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + path);
    }
    // New lookups are turned away before the socket closes. The folder, and the socket file in it,
    // go afterwards, when the members are destroyed.
    ~SilentBus() {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", noSystemBus);
        close(fd);
    }

private:
    // A folder of its own gives the socket a path that no other run uses.
    QTemporaryDir folder;
    int fd;
};

// The cases of networkListWithoutNames: no bus to connect to, a bus that accepts and stays silent,
// and a working bus on which NetworkManager is absent.
enum class Bus { None, Silent, WithoutNetworkManager };

} // namespace

/// Receives the URLs the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // In the order they were opened, repeats included; init() empties it, so a test sees its own
    // URLs alone.
    QList<QUrl> opened;
public slots:
    // Called by its name, given as the string "open" in initTestCase(), so renaming it or taking
    // it out of the slots breaks the connection without a compiler error.
    void open(const QUrl& url) { opened.append(url); }
};

// Qt Test runs the private slots as tests, feeding each from the slot of the same name with _data
// where there is one. The helpers are kept in the plain private section so that they are not taken
// for tests.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Replaced by tests that need a window born under other conditions. With make_unique on the
    // right of the assignment, the new window exists before the old one is destroyed, so the two
    // overlap for a moment.
    std::unique_ptr<qt::MainWindow> window;
    UrlCatcher urls;

    // Looked up afresh at each call, as are the other parts below, so the helpers follow `window`
    // when a test replaces it. Pointers a test has stored do not.
    qt::SubnetEntry* entry() { return window->findChild<qt::SubnetEntry*>(); }
    // The button that opens the list of networks is a QToolButton, which is no QPushButton, so it
    // cannot be found here by mistake.
    QPushButton* scanButton() { return window->findChild<QPushButton*>(); }
    QScrollArea* scrollArea() { return window->findChild<QScrollArea*>(); }
    // Direct children alone, in the order they were added, which the tests take as the order of
    // the list: index 0 is the top line.
    QList<QLabel*> lines() {
        return scrollArea()->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    }
    QStringList lineTexts() {
        QStringList texts;
        for (auto* line : lines())
            texts << accessibleName(line);
        return texts;
    }
    // The lines of the list of networks, as a screen reader reads them.
    static QStringList networkListTexts(QMenu* list) {
        QStringList texts;
        auto* items = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < items->childCount(); ++i) {
            // A line that cannot be chosen gets the prefix "(off) ", which lets one comparison
            // cover both its words and its state.
            auto* item = items->child(i);
            texts << (item->state().disabled ? "(off) " : "") + item->text(QAccessible::Name);
        }
        return texts;
    }
    // Opens the list by the Down key, with modifiers if given, and returns it with its lines as
    // they read at that moment. Names that arrive later are not in the returned texts, so a test
    // waiting for them calls networkListTexts() again. When nothing opened, the result is null and
    // an empty list.
    std::pair<QMenu*, QStringList> openNetworkList(Qt::KeyboardModifiers modifiers = {}) {
        entry()->setFocus();
        QTest::keyClick(entry(), Qt::Key_Down, modifiers);
        // The cast gives null both when no popup is open and when the popup is not a menu.
        auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return {list, list ? networkListTexts(list) : QStringList()};
    }
    // QTRY_VERIFY returns from the function it stands in: if the list stays open the failure is
    // recorded, but the calling test carries on after this call.
    static void closeNetworkList(QMenu* list) {
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    // The two ways a user starts a sweep, which have to behave alike.
    enum class Tap { Click, Enter };
    // Puts the text in as a whole, without keystrokes, and taps. It returns as soon as the event
    // is handled, with the sweep still running, so tests can check the "Scanning..." line at once
    // and have to wait for what follows.
    void scan(const QString& subnet, Tap tap = Tap::Click) {
        entry()->setText(subnet);
        if (tap == Tap::Click) {
            QTest::mouseClick(scanButton(), Qt::LeftButton);
        } else {
            entry()->setFocus();
            QTest::keyClick(entry(), Qt::Key_Return);
        }
    }

private slots:
    // From here on http links end in `urls`. Without this, tests that press a device line would
    // open pages in the desktop's browser.
    void initTestCase() { QDesktopServices::setUrlHandler("http", &urls, "open"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("http"); }

    // The wait for exposure matters to tests that click or look at geometry and visible regions,
    // which mean little before the window is on the screen. Tests that replace the window repeat
    // it.
    void init() {
        urls.opened.clear();
        window = std::make_unique<qt::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Qt Test calls this after a failed or skipped test as well, so a sweep that is still running
    // ends with its window and does not reach into the next test.
    void cleanup() { window.reset(); }

    void startsWithProposalAndItsParts() {
        // Without a default route the window falls back on this prefix. Outside the namespace the
        // proposal depends on the computer's own network, so there is nothing fixed to compare
        // with.
        if (!privateNetworkUnavailable) // no default route in a fresh namespace
            QCOMPARE(entry()->text(), QStringLiteral("192.168.1"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quendra Finder"));
        QCOMPARE(window->size(), QSize(500, 450));
        QCOMPARE(scanButton()->text(), QStringLiteral("Scan Subnet"));
        QCOMPARE(accessibleName(scanButton()), QStringLiteral("Scan Subnet"));
        // The first label found is the prompt, as the list has no lines yet.
        auto* prompt = window->findChild<QLabel*>();
        QCOMPARE(accessibleName(prompt), QStringLiteral("Enter Subnet (e.g., 192.168.1):"));
        QCOMPARE(accessibleName(entry()), QStringLiteral("Enter Subnet (e.g., 192.168.1):"));
        QVERIFY(lines().isEmpty());
        QCOMPARE(accessibleName(scrollArea()), QStringLiteral("Scan results"));
        // The list fills the window below the top block.
        QVERIFY(scrollArea()->geometry().top() > scanButton()->geometry().bottom());
        QVERIFY(scrollArea()->height() > window->height() / 2);
    }

    // Valid means exactly three octets from 0 to 255. Leading zeros are allowed, so 001 counts as
    // 1, while 256 is one past the limit.
    void entryMarksInsteadOfRefusing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "10.0.0" << true;
        QTest::newRow("leading zeros") << "192.168.001" << true;
        QTest::newRow("trailing dot") << "192.168.1." << false;
        QTest::newRow("four octets") << "192.168.1.0" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("too big") << "256.1.1" << false;
    }
    // Goes through the two moments at which the entry judges its text. While the user types, the
    // mark can confirm but not complain; once the focus leaves, it shows either verdict. "abc" has
    // no mark at first, then a visible one with `invalid` true; "10.0.0" is confirmed at once and
    // `invalid` stays false.
    void entryMarksInsteadOfRefusing() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        entry()->clear();
        entry()->setFocus();
        QTest::keyClicks(entry(), typed);
        QCOMPARE(entry()->text(), typed); // nothing typed was refused
        QCOMPARE(entry()->hasAcceptableInput(), valid);

        // The mark is the entry's first action, and the test of the list of networks relies on the
        // same position.
        auto* mark = entry()->actions().at(0);
        QCOMPARE(mark->isVisible(), valid); // no error mark while the user is typing
        QCOMPARE(entry()->property("invalid").toBool(), false);

        scanButton()->setFocus();
        QTRY_VERIFY(!entry()->hasFocus());
        QVERIFY(mark->isVisible());
        QCOMPARE(entry()->property("invalid").toBool(), !valid);
    }

    void invalidTapChangesNothing() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        loopback::Server everyHost(Reply{{{0ms, "Quendra Basic\n"}}}, "0.0.0.0", 80);
        // A line from before, which an invalid tap has to leave in place. An empty list could not
        // show whether it had been cleared.
        qt::appendResultLine(window->findChild<QScrollArea*>()->widget(), scrollArea(),
                             {"10.0.0.9", "Trevix Sensor", {}});
        auto before = lineTexts();

        scan(QStringLiteral("127.0.0."));
        // The button has been clicked by scan(); Enter in the entry is tried on top, so both ways
        // are covered by the checks below.
        QTest::keyClick(entry(), Qt::Key_Return);
        // Time for a sweep to make its first connections, had one been started.
        QTest::qWait(600);

        QCOMPARE(lineTexts(), before);
        QVERIFY(everyHost.visits().empty());
        QVERIFY(urls.opened.isEmpty());
        QCOMPARE(entry()->property("invalid").toBool(), true);
    }

    void validTapListsDevicesWithLinks_data() {
        QTest::addColumn<Tap>("tap");
        QTest::newRow("Scan Subnet clicked") << Tap::Click;
        QTest::newRow("Enter in the entry") << Tap::Enter;
    }
    void validTapListsDevicesWithLinks() {
        QFETCH(Tap, tap);
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // The two devices name themselves differently, one inside a title element and one in
        // capitals 50 ms later, yet the lines are expected to show the plain names "Quendra Basic"
        // and "Trevix Sensor".
        loopback::Server basic(Reply{{{0ms, "<title>Quendra Basic</title>\n"}}}, "127.0.0.23", 80);
        loopback::Server trevix(Reply{{{50ms, "TREVIX SENSOR\n"}}}, "127.0.0.24", 80);
        // Left over from an earlier sweep. It has to be gone right after the tap, which the
        // comparison with the single line "Scanning..." shows.
        qt::appendResultLine(scrollArea()->widget(), scrollArea(), {{}, {}, "Scan complete."});

        scan(QStringLiteral("127.0.0"), tap);
        // Checked without waiting: the list is restarted within the tap itself, before an answer
        // can come in.
        QCOMPARE(lineTexts(), QStringList{QStringLiteral("Scanning...")});

        // Four lines are "Scanning...", the two devices and "Scan complete.".
        QTRY_COMPARE_WITH_TIMEOUT(lineTexts().size(), 4, 5000);
        auto texts = lineTexts();
        QCOMPARE(texts.first(), QStringLiteral("Scanning..."));
        QCOMPARE(texts.last(), QStringLiteral("Scan complete."));
        // Compared as a set, without the first and last lines, because devices are listed as they
        // answer and that order is not fixed.
        QCOMPARE(
            QSet<QString>(texts.begin() + 1, texts.end() - 1),
            (QSet<QString>{"[+] 127.0.0.23 - Quendra Basic", "[+] 127.0.0.24 - Trevix Sensor"}));

        // A click and the keyboard both open the device's page.
        auto* firstDevice = lines().at(1);
        // Near the left edge, where the link's text begins; the middle of the label may lie beyond
        // the end of a short text.
        QTest::mouseClick(firstDevice, Qt::LeftButton, {}, QPoint(8, firstDevice->height() / 2));
        firstDevice->setFocus();
        QTest::keyClick(firstDevice, Qt::Key_Return);
        auto expected = QUrl(QStringLiteral("http://") + texts[1].section(' ', 1, 1));
        QCOMPARE(urls.opened, (QList<QUrl>{expected, expected}));
    }

    // What screen readers are told of a sweep's lines, and when: lines that come together in
    // one announcement, and each announcement after the last had time to be heard (Orca cuts
    // one off for the next, and drops one within 0.1 s of another).
    void screenReadersHearEachLineToItsEnd_data() {
        QTest::addColumn<int>("devicesAtOnce");
        // Whether "Scan complete." comes only once they were told, or at once. A wait of its own
        // would not do: on a busy machine the gathering's timer may fire later than any wait.
        QTest::addColumn<bool>("endOnceTold");
        QTest::addColumn<QStringList>("heard");
        const QString basic = "[+] 192.168.1.1 - Quendra Basic";
        QTest::newRow("one, the end later")
            << 1 << true << QStringList{basic, QStringLiteral("Scan complete.")};
        QTest::newRow("one and the end at once")
            << 1 << false << QStringList{basic + ". Scan complete."};
        QTest::newRow("two and the end at once")
            << 2 << false
            << QStringList{"2 devices found: " + basic +
                           ", [+] 192.168.1.2 - Quendra Basic. Scan complete."};
        // Five is the largest group in these rows whose lines are still read out one by one; with
        // six, the count alone is announced.
        QStringList five;
        for (int i = 1; i <= 5; ++i)
            five << QStringLiteral("[+] 192.168.1.%1 - Quendra Basic").arg(i);
        QTest::newRow("five, the end later")
            << 5 << true << QStringList{"5 devices found: " + five.join(", "), "Scan complete."};
        QTest::newRow("six") << 6 << false << QStringList{"6 devices found. Scan complete."};
        QTest::newRow("a crowd")
            << 254 << false << QStringList{"254 devices found. Scan complete."};
    }
    // Collects the announcements in two places: from the Announcer's signal, with times, and on Qt
    // 6.8 or later from the accessibility events sent, with politeness and source. The texts are
    // compared with the row first, then the pauses between them are measured.
    void screenReadersHearEachLineToItsEnd() {
        QFETCH(int, devicesAtOnce);
        QFETCH(bool, endOnceTold);
        QFETCH(QStringList, heard);
        struct Announcement {
            QString text;
            // Milliseconds since just before the first line was added.
            qint64 at;
        };
        QList<Announcement> told;
        QElapsedTimer clock;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Static because Qt takes the handler as a plain function pointer, so the lambda cannot
        // capture, while a static local is reachable without capturing. It outlives a row of data
        // and is therefore emptied for each.
        static QList<std::tuple<QString, QAccessible::AnnouncementPoliteness, QObject*>> sent;
        sent.clear();
        // Stands in for Qt's own handling of accessibility events. The fields are copied out,
        // since the event is only lent for the length of the call.
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Announcement) {
                auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
                sent.append({announcement->message(), announcement->politeness(), event->object()});
            }
        });
        // Makes Qt behave as if assistive technology were in use.
        QAccessible::setActive(true);
        // A guard, because a failing comparison returns early and the handler would otherwise stay
        // in place for the tests that follow.
        auto restore = qScopeGuard([] {
            QAccessible::setActive(false);
            QAccessible::installUpdateHandler(nullptr);
        });
#endif
        auto* box = scrollArea()->widget();
        // Started before the first line is added, so that the gathering time measured below is not
        // cut short.
        clock.start();
        for (int i = 1; i <= devicesAtOnce; ++i) {
            qt::appendResultLine(box, scrollArea(),
                                 {"192.168.1." + std::to_string(i), "Quendra Basic", {}});
            // The Announcer is there once the first line has been added. Connecting before control
            // goes back to the event loop means its first announcement cannot be missed.
            if (i == 1)
                connect(scrollArea()->findChild<qt::Announcer*>(), &qt::Announcer::announced,
                        this, [&](const QString& text) { told.append({text, clock.elapsed()}); });
        }
        // In the rows that ask for this, the devices make up a single announcement, so one is what
        // to wait for.
        if (endOnceTold)
            QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
        qt::appendResultLine(box, scrollArea(), {{}, {}, "Scan complete."});
        // At most the time the longest case takes to be heard, with a wide margin.
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), heard.size(), 30000);
        QTest::qWait(500); // nothing more comes
        QStringList texts;
        for (const auto& announcement : told)
            texts << announcement.text;
        QCOMPARE(texts, heard);
        // Lines are held back for at least the gathering time, so that those arriving together can
        // be told together.
        QVERIFY(told.first().at >= presentation::gatherTime.count());
        for (qsizetype i = 1; i < told.size(); ++i) {
            auto heardFor = presentation::timePerCharacter.count() * told[i - 1].text.size();
            QVERIFY2(told[i].at - told[i - 1].at >= std::max<qint64>(heardFor, 100),
                     qPrintable(QString::number(told[i].at - told[i - 1].at)));
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The signal and the accessibility events have to agree one to one: an announcement that
        // was signalled but not sent would be heard by nobody.
        QCOMPARE(sent.size(), heard.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            auto [text, politeness, source] = sent[i];
            QCOMPARE(text, heard[i]);
            QCOMPARE(politeness, QAccessible::AnnouncementPoliteness::Polite);
            QCOMPARE(source, scrollArea());
        }
#endif
    }

    // Lines told together, in the user's language, with its plural forms.
    void linesToldTogetherInTheUsersLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QString>("told");
        const QString lines = "[+] 10.0.0.1 - Quendra Basic, [+] 10.0.0.2 - Quendra Basic";
        // The rows with two devices have their lines read out between the count and the end; those
        // with 25 and 254 give the count alone. French also puts a no-break space before the
        // colon.
        QTest::newRow("German, two") << "de" << 2 << "2 Geräte gefunden: " + lines + ". Suche abgeschlossen.";
        QTest::newRow("French, two") << "fr" << 2 << "2 appareils trouvés\u00a0: " + lines + ". Analyse terminée.";
        QTest::newRow("Polish, two") << "pl" << 2 << "Znaleziono 2 urządzenia: " + lines + ". Skanowanie zakończone.";
        // Polish picks the form by the last digits: 25 takes "urządzeń", whereas 254 takes
        // "urządzenia" like 2, because it ends in 4 and not in 14.
        QTest::newRow("Polish, 25") << "pl" << 25 << "Znaleziono 25 urządzeń. Skanowanie zakończone.";
        QTest::newRow("Polish, 254") << "pl" << 254 << "Znaleziono 254 urządzenia. Skanowanie zakończone.";
    }
    void linesToldTogetherInTheUsersLanguage() {
        QFETCH(QString, language);
        QFETCH(int, devices);
        QFETCH(QString, told);
        // The installed translators are found as children of the application, and deleting a
        // QTranslator also takes it out of use. The guard comes before the installation, so an
        // early return cannot leave later tests in another language.
        auto restore = qScopeGuard([] { qDeleteAll(qApp->findChildren<QTranslator*>()); });
        qt::installTranslations(*qApp, {language});
        std::vector<presentation::NewLine> lines;
        // Device lines read the same in all of these languages. The end is passed through
        // statusText(), which translates it, and its kind tells toldTogether() to keep it out of
        // the count.
        for (int i = 1; i <= devices; ++i)
            lines.push_back({"[+] 10.0.0." + std::to_string(i) + " - Quendra Basic",
                             presentation::NewLine::Kind::Device});
        lines.push_back({presentation::statusText({{}, {}, "Scan complete."}),
                         presentation::NewLine::Kind::Status});
        QCOMPARE(QString::fromStdString(presentation::toldTogether(lines)), told);
    }

    // The plural rules a window without Qt's catalogues counts by (presentation::pluralForm)
    // are Qt's own: the counts Qt gives one form of a text, and only those, share a rule's.
    void pluralFormsAreQtsOwn_data() {
        QTest::addColumn<QString>("language");
        for (const auto* language : {"de", "es", "fr", "it", "nl", "pl", "pt_BR"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    // Runs both rules over the counts 0 to 1000 and compares how they divide them. The numbers
    // pluralForm() gives need not be Qt's; what has to match is which counts share a form.
    void pluralFormsAreQtsOwn() {
        QFETCH(QString, language);
        auto restore = qScopeGuard([] { qDeleteAll(qApp->findChildren<QTranslator*>()); });
        qt::installTranslations(*qApp, {language});
        std::map<std::size_t, QString> forms;
        for (int count = 0; count <= 1000; ++count) {
            // The number is put back to "%n", so that texts differing in nothing but the count
            // compare equal: "2 devices found" and "3 devices found" both become "%n devices
            // found".
            auto form =
                QCoreApplication::translate("Announcements", "%n devices found", nullptr, count)
                    .replace(QString::number(count), QStringLiteral("%n"));
            // Keeps the text of the first count seen for a form number. When a later count has the
            // same number but Qt words it differently, the comparison below fails and prints that
            // count.
            auto known =
                forms.try_emplace(presentation::pluralForm(language.toStdString(), count), form)
                    .first;
            QVERIFY2(known->second == form, qPrintable(QString::number(count)));
        }
        // The number of forms claimed has to be the number met within the range, so no form goes
        // unused and none is left out.
        QCOMPARE(forms.size(), presentation::pluralFormCount(language.toStdString()));
        // The opposite direction: two form numbers with the same text would mean the rule splits
        // counts that Qt treats alike.
        QSet<QString> distinct;
        for (const auto& [number, form] : forms)
            distinct.insert(form);
        QCOMPARE(qsizetype(distinct.size()), qsizetype(forms.size()));
    }

    // A sweep's own lines: the device and the end, heard whether they come together or not.
    void screenReadersHearASweep() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        loopback::Server basic(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.23", 80);
        QStringList told;
        scan(QStringLiteral("127.0.0"), Tap::Enter);
        // The Announcer comes with the first line that is to be told, so its appearance is the
        // earliest moment to connect.
        QTRY_VERIFY_WITH_TIMEOUT(scrollArea()->findChild<qt::Announcer*>(), 5000);
        connect(scrollArea()->findChild<qt::Announcer*>(), &qt::Announcer::announced, this,
                [&](const QString& text) { told << text; });
        // Joining with ". " gives the same text whether the two lines came as one announcement,
        // which is itself joined that way, or as two.
        QTRY_COMPARE_WITH_TIMEOUT(told.join(". "),
                                  QStringLiteral("[+] 127.0.0.23 - Quendra Basic. Scan complete."),
                                  10000);
        QVERIFY(entry()->hasFocus()); // where the user left it
    }

    // A device line reached by Tab is a link to a screen reader, named by what it shows and
    // described by what it adds, never by its URL; pressing it opens its page.
    void deviceLineIsALinkToScreenReaders() {
        // The fields of a result, as the calls here fill them, are the address, the product, the
        // status text, the hardware address and the host name.
        auto* box = scrollArea()->widget();
        qt::appendResultLine(box, scrollArea(), {"192.168.1.24", "Trevix Sensor", {}});
        qt::appendResultLine(box, scrollArea(),
                             {"192.168.1.23", "Quendra Basic", {}, "3C:71:BF:12:34:56"});
        // With an address and a name but no product, this adds no line; it completes the one
        // already there, which is why the status line below is at index 2.
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", {}, {}, {}, "kitchen.lan"});
        auto* plain = QAccessible::queryAccessibleInterface(lines().at(0));
        QCOMPARE(plain->role(), QAccessible::Link);
        QCOMPARE(plain->text(QAccessible::Name), QStringLiteral("[+] 192.168.1.24 - Trevix Sensor"));
        // With neither a hardware address nor a name there is nothing to add, so the description
        // is empty and does not repeat the link.
        QCOMPARE(plain->text(QAccessible::Description), QString());
        QVERIFY(plain->state().focusable);
        auto* full = QAccessible::queryAccessibleInterface(lines().at(1));
        QCOMPARE(full->role(), QAccessible::Link);
        QCOMPARE(full->text(QAccessible::Description),
                 QStringLiteral("Hardware address 3C:71:BF:12:34:56\nName kitchen.lan"));
        QVERIFY(full->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The route assistive technology takes to press a link, without a mouse or key event. It
        // has to end at the same page as a click.
        full->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(urls.opened, QList<QUrl>{QUrl("http://192.168.1.23")});
        // A status line stays plain text.
        qt::appendResultLine(box, scrollArea(), {{}, {}, "Scan complete."});
        QCOMPARE(QAccessible::queryAccessibleInterface(lines().at(2))->role(),
                 QAccessible::StaticText);
    }

    void secondTapRestartsTheList() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        loopback::Server basic(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.23", 80);
        // A mute host keeps each sweep running for its 800 ms deadline.
        loopback::Server mute(Reply{{}, true}, "127.0.0.200", 80);

        scan(QStringLiteral("127.0.0"));
        // Two lines mean the device has been found while the mute host still holds the sweep open,
        // so the next tap falls in the middle of it.
        QTRY_COMPARE(lineTexts().size(), 2);
        // The same hosts written with leading zeros: the line keeps the text as typed,
        // and the link opens the host it names, read in decimal.
        scan(QStringLiteral("127.000.000"));
        // The restart takes the first sweep's device off the list at once, although that sweep has
        // not ended.
        QCOMPARE(lineTexts(), QStringList{QStringLiteral("Scanning...")});

        // The earlier sweep is left to run out, and its end is written to the restarted list too,
        // which gives two such lines. The device appears once, because the first sweep had
        // reported it before the restart.
        QTRY_COMPARE_WITH_TIMEOUT(lineTexts().count(QStringLiteral("Scan complete.")), 2, 5000);
        QCOMPARE(lineTexts(), (QStringList{"Scanning...", "[+] 127.000.000.23 - Quendra Basic",
                                           "Scan complete.", "Scan complete."}));
        auto* device = lines().at(1);
        QTest::mouseClick(device, Qt::LeftButton, {}, QPoint(8, device->height() / 2));
        QCOMPARE(urls.opened, QList<QUrl>{QUrl("http://127.0.0.23")});
    }

    void longListStaysScrolledToBottom() {
        auto* box = scrollArea()->widget();
        auto* bar = scrollArea()->verticalScrollBar();
        // Lines are laid out once the event loop runs, before the window is painted.
        auto newestLineInView = [&] {
            // Three conditions together: the newest line has its place below the one before, the
            // bar is at its end, and part of the line can be seen. Until the layout runs, a new
            // label has no place of its own and the bar may still be at its former end, which
            // would pass by mistake.
            auto all = lines();
            auto* newest = all.last();
            bool laidOut = all.size() < 2 || newest->y() > all[all.size() - 2]->geometry().bottom();
            return laidOut && bar->value() == bar->maximum() && !newest->visibleRegion().isEmpty();
        };
        for (int i = 1; i <= 60; ++i) {
            qt::appendResultLine(box, scrollArea(),
                                 {"192.168.1." + std::to_string(i), "Quendra Basic", {}});
            // Waiting after each line checks the scrolling step by step; the batch further down
            // checks it for lines that share one layout.
            QTRY_VERIFY(newestLineInView());
        }
        // Shows that the list really outgrew its area. With a maximum of 0 the bar would be at its
        // end whatever the code did.
        QVERIFY(bar->maximum() > 0);
        // Lines that arrive together are laid out together.
        for (int i = 61; i <= 80; ++i)
            qt::appendResultLine(box, scrollArea(),
                                 {"192.168.1." + std::to_string(i), "Trevix Sensor", {}});
        qt::appendResultLine(box, scrollArea(), {{}, {}, "Scan complete."});
        QTRY_VERIFY(newestLineInView());
        // 60 lines one by one, 20 together and the status line.
        QCOMPARE(lines().size(), 81);
        QCOMPARE(lines().last()->text(), QStringLiteral("Scan complete."));
    }

    void deviceLineCopiesItsAddressOrLink() {
        qt::appendResultLine(scrollArea()->widget(), scrollArea(),
                             {"192.168.010.23", "Quendra Basic", {}, "3C:71:BF:12:34:56"});
        qt::appendResultLine(scrollArea()->widget(), scrollArea(),
                             {"192.168.1.24", "Trevix Sensor", {}});
        auto* line = lines().at(0);
        // Under this policy Qt builds the context menu from the widget's own actions, so checking
        // the actions below checks the menu.
        QCOMPARE(line->contextMenuPolicy(), Qt::ActionsContextMenu);
        auto actions = line->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Copy &Address"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Copy &Link"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Copy &Hardware Address"));
        QCOMPARE(lines().at(1)->actions().size(), 2); // a device without a hardware address
        auto* clipboard = QGuiApplication::clipboard();

        actions[2]->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("3C:71:BF:12:34:56"));
        actions[1]->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("http://192.168.10.23"));
        // Emptied so that the text found after Ctrl+C can come from nothing but that key press.
        clipboard->clear();
        // Keyboard focus takes effect in an active window, so this comes before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        line->setFocus();
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("192.168.10.23")); // as the link opens it
    }

    // A name that comes after its line fills in on it: its short form beside the hardware
    // address, the whole in the tooltip, in what is heard and in "Copy Name"; the line
    // keeps its place and its focus, and a new name at the next sweep replaces the old.
    void deviceLineTakesItsNameInPlace() {
        auto* box = scrollArea()->widget();
        qt::appendResultLine(box, scrollArea(),
                             {"192.168.1.23", "Quendra Basic", {}, "3C:71:BF:12:34:56"});
        qt::appendResultLine(box, scrollArea(), {"192.168.1.24", "Trevix Sensor", {}});
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* line = lines().at(0);
        line->setFocus();
        // One name is for a line in the list, the next for an address without a line. The second
        // has to vanish without a trace, and the comparison below still finds two lines.
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", {}, {}, {}, "kitchen-sensor.local"});
        qt::appendResultLine(box, scrollArea(), {"192.168.1.99", {}, {}, {}, "no-line.lan"});

        QCOMPARE(lineTexts(), QStringList({"[+] 192.168.1.23 - Quendra Basic", "[+] 192.168.1.24 - Trevix Sensor"}));
        QVERIFY(line->hasFocus());
        // The visible text shortens "kitchen-sensor.local" to "kitchen-sensor". The conversion
        // strips the label's rich text down to what the user sees.
        QCOMPARE(QTextDocumentFragment::fromHtml(line->text()).toPlainText(),
                 QStringLiteral("[+] 192.168.1.23 - Quendra Basic 3C:71:BF:12:34:56 kitchen-sensor"));
        auto heard = QStringLiteral("Hardware address 3C:71:BF:12:34:56\nName kitchen-sensor.local");
        QCOMPARE(line->accessibleDescription(), heard);
        // The tooltip is the link followed by the same words a screen reader gets as the
        // description, so the two cannot drift apart.
        QCOMPARE(line->toolTip(), "http://192.168.1.23\n" + heard);
        auto actions = line->actions();
        // Address, link, hardware address and name, the last being added when the name arrived.
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[3]->text(), QStringLiteral("Copy &Name"));
        actions[3]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kitchen-sensor.local"));
        auto* unnamed = lines().at(1);
        QCOMPARE(unnamed->toolTip(), QStringLiteral("http://192.168.1.24"));
        QCOMPARE(unnamed->accessibleDescription(), QString());
        QCOMPARE(unnamed->actions().size(), 2);

        // The next sweep's line of the same device, and its new name.
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", "Quendra Basic", {}});
        // The same address now has two lines, and the name goes to the newer one.
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", {}, {}, {}, "pantry.lan"});
        auto* again = lines().at(2);
        QCOMPARE(again->toolTip(), QStringLiteral("http://192.168.1.23\nName pantry.lan"));
        // Address, link and name; this sweep's line came without a hardware address.
        QCOMPARE(again->actions().size(), 3);
        // The earlier line keeps the name it was given, as a record of its own sweep.
        QCOMPARE(line->toolTip(), "http://192.168.1.23\n" + heard);
    }

    void deviceNameIsShownAsPlainText_data() {
        // `name` is what the network sends, `shown` the short form on the line, and `heard` the
        // whole name in the description.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heard");
        QTest::newRow("markup") << "<b>x</b><a href='//e'>y</a>.lan"
                                << "<b>x</b><a href='//e'>y</a>.lan"
                                << "<b>x</b><a href='//e'>y</a>.lan";
        // Characters that change the direction of text or close an isolate are replaced by U+FFFD,
        // so that a name cannot reorder the line around it.
        QTest::newRow("turned around") << "\u202Egnp.exe\u2069.local" << "\uFFFDgnp.exe\uFFFD"
                                       << "\uFFFDgnp.exe\uFFFD.local";
        // U+2068 and U+2069 isolate the name so that its direction stays inside it. The shortening
        // comes within the pair: ".local" is gone from the visible text and kept in the heard one.
        QTest::newRow("right to left") << "\u05D0\u05D1.local" << "\u2068\u05D0\u05D1\u2069"
                                       << "\u2068\u05D0\u05D1.local\u2069";
        // Names in the scripts people write them in, as written; right-to-left ones isolated.
        const struct {
            const char* row;
            QString name;
            // Decides whether the expected texts are wrapped in the isolating pair; the other
            // scripts are expected exactly as written.
            bool rightToLeft;
        } scripts[] = {
            {"German", "küche", false},
            {"combining mark", "ku\u0308che", false},
            {"Arabic", "مطبخ", true},
            {"Persian, with a zero-width non-joiner", "کتاب\u200Cخانه", true},
            {"Urdu", "باورچی", true},
            {"Syriac", "ܡܛܒܚܐ", true},
            {"Thaana", "ބަދިގެ", true},
            {"Hebrew", "מטבח", true},
            {"Chinese", "厨房", false},
            {"Japanese", "台所", false},
            {"Devanagari", "रसोई", false},
            {"beyond 16 bits", "\U0001F373", false},
        };
        for (const auto& [row, written, rightToLeft] : scripts) {
            auto isolated = [rightToLeft](const QString& text) {
                return rightToLeft ? QChar(0x2068) + text + QChar(0x2069) : text;
            };
            QTest::newRow(row) << written + ".local" << isolated(written)
                               << isolated(written + ".local");
        }
        // The letter mark is an invisible direction character and is replaced, while the Arabic
        // letters after it stay and the whole is still isolated.
        QTest::newRow("Arabic letter mark") << "\u061Cمطبخ.lan" << "\u2068\uFFFDمطبخ.lan\u2069"
                                            << "\u2068\uFFFDمطبخ.lan\u2069";
        // 244 characters are shown as the first 15, an ellipsis and the last 15 (eleven b's and
        // ".lan"), which makes 31. What is heard is not shortened.
        auto longName = QString(120, 'a') + QString(120, 'b') + ".lan";
        QTest::newRow("long") << longName << QString(15, 'a') + "\u2026" + QString(11, 'b') + ".lan"
                              << longName;
    }
    void deviceNameIsShownAsPlainText() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, heard);
        auto* box = scrollArea()->widget();
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", "Quendra Basic", {}});
        qt::appendResultLine(box, scrollArea(), {"192.168.1.23", {}, {}, {}, name.toStdString()});
        auto* line = lines().at(0);
        // Turning the label's rich text back into plain text has to return the name's own
        // characters. Markup in a name that took effect would be missing from the result.
        QCOMPARE(QTextDocumentFragment::fromHtml(line->text()).toPlainText(),
                 "[+] 192.168.1.23 - Quendra Basic " + shown);
        // The line's own link comes first and is the only one, so the "markup" row, whose name
        // contains a link, cannot add a second target.
        QVERIFY(line->text().startsWith(QStringLiteral("<a href=\"http://192.168.1.23\">")));
        QCOMPARE(line->text().count("<a "), 1);
        QCOMPARE(line->accessibleDescription(), "Name " + heard);
    }

    // Names from the network itself: Debian's dnsmasq as the window's DNS server; Debian's
    // avahi-daemon as the mDNS responder, whose name is taken where the DNS server knows one
    // too; none for a device neither knows.
    void devicesShowTheirNamesFromTheNetwork() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        loopback::AvahiDaemon mdns(
            {{"127.0.0.5", "kitchen-sensor.local"}, {"127.0.0.9", "printer.local"}});
        loopback::Dnsmasq dns("127.0.0.53", 53,
                              {{"127.0.0.5", "kitchen.lan"}, {"127.0.0.6", "hall-sensor.lan"}});
        if (dns.unavailable())
            QSKIP(dns.unavailable()->c_str());
        // The window is given its name sources by a function, here the port for mDNS and a list of
        // DNS servers, in place of the computer's own settings.
        window = std::make_unique<qt::MainWindow>([] {
            asio::ip::udp::endpoint server(asio::ip::make_address("127.0.0.53"), 53);
            return discovery::NameSources{discovery::multicastDnsPort, {server}};
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        std::vector<std::unique_ptr<loopback::Server>> devices;
        // One device known to both sources, one known to DNS alone and one known to neither.
        for (auto host : {"127.0.0.5", "127.0.0.6", "127.0.0.7"})
            devices.push_back(std::make_unique<loopback::Server>(Reply{{{0ms, "Quendra Basic\n"}}}, host, 80));

        scan(QStringLiteral("127.0.0"));
        QTRY_VERIFY_WITH_TIMEOUT(lineTexts().contains(QStringLiteral("Scan complete.")), 10000);
        // Searches the current list at each call, as the position depends on which device answered
        // first. The line has to be there already, which the wait for the end of the sweep sees
        // to.
        auto lineOf = [&](const QString& ip) {
            return lines().at(lineTexts().indexOf("[+] " + ip + " - Quendra Basic"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(lineOf("127.0.0.6")->accessibleDescription(),
                                  QStringLiteral("Name hall-sensor.lan"), 5000);
        QTest::qWait(2000); // past the longest a name can take
        QCOMPARE(lineOf("127.0.0.7")->toolTip(), QStringLiteral("http://127.0.0.7"));
        // "Scanning...", three devices and "Scan complete."; the names that arrived added no
        // lines.
        QCOMPARE(lines().size(), 5);
        // Asked this late on purpose, so that the DNS half of the test still runs where the mDNS
        // daemon is not available.
        if (mdns.unavailable())
            QSKIP(("DNS's names shown; mDNS's not asked: " + *mdns.unavailable()).c_str());
        QCOMPARE(lineOf("127.0.0.5")->accessibleDescription(),
                 QStringLiteral("Name kitchen-sensor.local"));
    }

    // A computer whose first DNS server is an IPv6 one that never answers (a router's RDNSS,
    // say) still shows the names its IPv4 router gives, within their 1.5 s.
    void dnsNamesComeWhenAnIpv6ServerThatNeverAnswersIsListedFirst() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // A responder that returns no answers still receives and counts the queries, which is how
        // a server that never replies is played.
        auto silent = [](const std::string&) { return std::vector<std::string>{}; };
        // Optional because it has to be constructed inside the try block and go on living after
        // it.
        std::optional<loopback::NameResponder> unanswering;
        try {
            unanswering.emplace(silent, "::1");
        } catch (const std::system_error& error) {
            QSKIP(qPrintable(QStringLiteral("no IPv6 on loopback here (::1): %1").arg(error.what())));
        }
        // mDNS stays silent as well, so the name can have come from nowhere but the second DNS
        // server.
        loopback::NameResponder mdns(silent), router([](const std::string& query) {
            return std::vector{loopback::pointerAnswer(query, "hall-sensor.lan")};
        });
        window = std::make_unique<qt::MainWindow>([&] {
            return discovery::NameSources{mdns.port(), {unanswering->endpoint(), router.endpoint()}};
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        loopback::Server device(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.6", 80);

        scan(QStringLiteral("127.0.0"));
        QTRY_VERIFY_WITH_TIMEOUT(lineTexts().contains(QStringLiteral("Scan complete.")), 10000);
        // Started when the end of the sweep is seen, so the time below is counted from there and
        // not from the first question.
        QElapsedTimer sinceComplete;
        sinceComplete.start();
        auto* line = lines().at(lineTexts().indexOf(QStringLiteral("[+] 127.0.0.6 - Quendra Basic")));
        QTRY_VERIFY_WITH_TIMEOUT(
            QTextDocumentFragment::fromHtml(line->text()).toPlainText().contains("hall-sensor.lan"),
            5000);
        QVERIFY(sinceComplete.elapsed() < 1500 + 1000); // a slow machine's margin
        // Without this, the test would also pass if the silent server had been left out
        // altogether.
        QVERIFY(unanswering->queriesSeen() >= 1);
    }

    // A user taps "Scan Subnet" again and again on a large network, names asked (of mDNS, and
    // of a DNS server that never answers), at a desktop's limit of 1024 descriptors: every
    // sweep lists all 254 devices.
    void sweepsInARowListEveryDeviceAtADesktopsDescriptorLimit() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        auto restore = qScopeGuard([limit] { setrlimit(RLIMIT_NOFILE, &limit); });
        auto desktop = limit;
        // Just the soft limit is lowered. The hard one stays, so the guard may raise the soft
        // limit again without privileges, and a limit that is already lower is not increased.
        desktop.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &desktop), 0);
        loopback::Server everyHost(Reply{{{0ms, "Quendra Basic\n"}}}, "0.0.0.0", 80);
        loopback::NameResponder mdns(
            [](const std::string& query) {
                // Every address gets the same name; this test is about the number of lines and not
                // about what is on them.
                return std::vector{loopback::pointerAnswer(query, "device.local")};
            },
            "0.0.0.0", discovery::multicastDnsPort);
        loopback::NameResponder unanswering([](const std::string&) { return std::vector<std::string>{}; });
        window = std::make_unique<qt::MainWindow>([&] {
            return discovery::NameSources{discovery::multicastDnsPort, {unanswering.endpoint()}};
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        constexpr int sweeps = 30;
        for (int sweep = 1; sweep <= sweeps; ++sweep) {
            scan(QStringLiteral("127.0.0"), Tap::Enter);
            // The tap has already restarted the list with "Scanning...", so the last line cannot
            // be the one from the sweep before.
            QTRY_VERIFY_WITH_TIMEOUT(lineTexts().last() == QStringLiteral("Scan complete."), 20000);
            auto devices = std::ranges::count_if(
                lineTexts(), [](const QString& line) { return line.startsWith(QStringLiteral("[+] ")); });
            // The hosts 1 to 254 of the network. A probe that could not get a descriptor would
            // show up as a missing device, and the message tells in which sweep.
            QVERIFY2(devices == 254, qPrintable(QStringLiteral("sweep %1: %2 devices").arg(sweep).arg(devices)));
        }
        // 30 sweeps of 254 devices make 7620 questions at the least, which shows that the load
        // this test is meant to create was really there.
        QVERIFY(unanswering.queriesSeen() >= sweeps * 254); // names were asked all along
    }

    void eachDeviceLineShowsItsOwnHardwareAddress() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        loopback::EthernetLab lab;
        if (lab.unavailable())
            QSKIP(lab.unavailable()->c_str());
        using Lab = loopback::EthernetLab;
        scan(QStringLiteral("10.77.0"));
        QTRY_VERIFY_WITH_TIMEOUT(lineTexts().contains(QStringLiteral("Scan complete.")), 10000);
        // "Scanning...", the two devices and "Scan complete.".
        QCOMPARE(lineTexts().size(), 4);
        for (auto device : {Lab::firstDevice, Lab::secondDevice}) {
            // The lab gives a prefix and a host number, which are put together into the full
            // address the line shows.
            auto ip = QStringLiteral("%1.%2").arg(device.subnet).arg(device.host);
            auto* line = lines().at(lineTexts().indexOf("[+] " + ip + " - Quendra Basic"));
            QString heard = QStringLiteral("Hardware address ") + device.hardwareAddress;
            QCOMPARE(line->accessibleDescription(), heard);
            QCOMPARE(line->toolTip(), "http://" + ip + "\n" + heard);
            QVERIFY(line->text().contains(device.hardwareAddress));
            // Address, link and hardware address; there is no action for a name, as none was
            // found.
            QCOMPARE(line->actions().size(), 3);
        }
    }

    void helpMenuShowsDialogs_data() {
        // An index into the Help menu, or -1 to open the dialog with F1 and not through the menu.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Instructions")
            << 0 << "How to use"
            << "This application is designed to find " MAKER_WEBSITE
               " devices connected to your LAN.\n\nIMPORTANT: The computer running this app must "
               "be in the same network segment (subnet) as the Quendras. If they are on different "
               "VLANs or subnets, the scanner will not be able to reach them.";
        QTest::newRow("Instructions, by F1")
            << -1 << "How to use"
            << "This application is designed to find " MAKER_WEBSITE
               " devices connected to your LAN.\n\nIMPORTANT: The computer running this app must "
               "be in the same network segment (subnet) as the Quendras. If they are on different "
               "VLANs or subnets, the scanner will not be able to reach them.";
        QTest::newRow("About") << 1 << "About"
                               << "Quendra Finder\nVersion: " APP_VERSION
                                  "\n\nFinds devices from " MAKER_WEBSITE;
    }
    void helpMenuShowsDialogs() {
        QFETCH(int, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        auto menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        // The visible texts; "&" only marks the keyboard mnemonic.
        QCOMPARE(menus[0]->text().remove('&'), QStringLiteral("Help"));
        auto items = menus[0]->menu()->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text().remove('&'), QStringLiteral("Instructions"));
        QCOMPARE(items[1]->text().remove('&'), QStringLiteral("About"));

        // An invalid prefix, so that a tap that gets through starts no sweep.
        entry()->setText(QStringLiteral("127.0.0."));
        QSignalSpy tapped(scanButton(), &QPushButton::clicked);
        // In the window's coordinates, since the clicks go to the native window and Qt works out
        // which widget they reach. A click sent straight to the button would get around the
        // modality tested below.
        auto buttonCentre = scanButton()->mapTo(window.get(), scanButton()->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, buttonCentre);
        // Shows that the click does arrive while no dialog is open; without that, the unchanged
        // count further down would prove nothing.
        QCOMPARE(tapped.count(), 1);

        if (item < 0) {
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            QTest::keyClick(entry(), Qt::Key_F1);
        } else {
            items[item]->trigger();
        }
        QMessageBox* box = nullptr;
        // The dialog is assigned within the condition, so each retry looks for it again. It has to
        // open without blocking, or the test could not go on to examine it.
        QTRY_VERIFY((box = window->findChild<QMessageBox*>()) && box->isVisible());
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QVERIFY(box->isModal());
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
        QCOMPARE(accessibleName(box->buttons()[0]), QStringLiteral("OK"));

        // The window takes no input while the dialog is open: the same click, through the
        // window system where modality applies, no longer reaches the button.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, buttonCentre);
        QCOMPARE(tapped.count(), 1);

        QTest::mouseClick(box->buttons()[0], Qt::LeftButton);
        // Closing has to destroy the dialog and not merely hide it, so that opening the help
        // repeatedly does not pile up children of the window.
        QTRY_VERIFY(!window->findChild<QMessageBox*>());
    }

    void windowInTheUsersLanguage_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        // The name installTranslations() returns for the language it settled on. A regional
        // variant may be served by another region's translation, as "de-AT" is by "de_DE".
        QTest::addColumn<QString>("chosen");
        // The scan button, the Help menu, the list while and after sweeping, the entry's
        // error text, and a word of the toolkit's (in the entry's context menu).
        QTest::addColumn<QStringList>("words");
        QTest::newRow("German") << QStringList{"de-AT"} << "de_DE"
                                << QStringList{"Subnetz durchsuchen",
                                               "Hilfe",
                                               "Suche läuft …",
                                               "Suche abgeschlossen.",
                                               "Ungültiges Format. Geben Sie 3 Oktette an "
                                               "(z.\u00a0B. 192.168.1)",
                                               "Alles auswählen"};
        // The user's order decides: both languages are available, and the first is taken.
        QTest::newRow("French before German")
            << QStringList{"fr-CA", "de-DE"} << "fr_FR"
            << QStringList{"Analyser le sous-réseau",
                           "Aide",
                           "Analyse en cours…",
                           "Analyse terminée.",
                           "Format non valide. Utilisez 3 octets (p. ex. 192.168.1)",
                           "Tout sélectionner"};
        QTest::newRow("Brazilian Portuguese")
            << QStringList{"pt-BR"} << "pt_BR"
            << QStringList{"Escanear sub-rede",
                           "Ajuda",
                           "Escaneando…",
                           "Escaneamento concluído.",
                           "Formato inválido. Use 3 octetos (ex.: 192.168.1)",
                           "Selecionar tudo"};
        // An unknown language is passed over. English, being the language of the source texts,
        // ends the search even though German comes after it.
        QTest::newRow("unknown, then English before German")
            << QStringList{"tlh", "en-GB", "de-DE"} << "en"
            << QStringList{"Scan Subnet",
                           "Help",
                           "Scanning...",
                           "Scan complete.",
                           "Invalid format. Use 3 octets (e.g., 192.168.1)",
                           "Select All"};
    }
    void windowInTheUsersLanguage() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, chosen);
        QFETCH(QStringList, words);
        auto removeTranslators = [] { qDeleteAll(qApp->findChildren<QTranslator*>()); };
        auto restore = qScopeGuard(removeTranslators);
        QCOMPARE(qt::installTranslations(*qApp, uiLanguages), chosen);
        // Made anew because the window from init() was given its texts before the translators were
        // installed.
        window = std::make_unique<qt::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QCOMPARE(scanButton()->text(), words[0]);
        QCOMPARE(accessibleName(scanButton()), words[0]);
        QCOMPARE(window->menuBar()->actions().first()->text().remove('&'), words[1]);
        entry()->setText(QStringLiteral("127.0.0."));
        QCOMPARE(entry()->validate(), std::optional<QString>(words[4]));
        // The reason for the error is also the entry's description, so it is not left to the
        // colour or the mark alone.
        QCOMPARE(QAccessible::queryAccessibleInterface(entry())->text(QAccessible::Description),
                 words[4]);
        // The caller owns the menu Qt creates here, hence the unique_ptr.
        std::unique_ptr<QMenu> entryMenu(entry()->createStandardContextMenu());
        QStringList toolkitWords;
        // The shortcut comes after a tab in the action's text, so "Select All\tCtrl+A" is reduced
        // to "Select All".
        for (auto* action : entryMenu->actions())
            toolkitWords << action->text().section('\t', 0, 0).remove('&'); // less the shortcut
        // If another language was chosen and the menu still says "Select All", Qt's own catalogue
        // is not on this computer. That is no fault of the window's, so it gets a warning and not
        // a failure.
        if (chosen == "en" || !toolkitWords.contains(QStringLiteral("Select All")))
            QVERIFY2(toolkitWords.contains(words[5]), qPrintable(toolkitWords.join(", ")));
        else
            qWarning("Qt's own %s translations are not installed (qt6-translations-l10n)",
                     qPrintable(chosen));

        // A sweep finds the same devices and shows them as in English.
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // The need for the private network begins here, after the checks of the texts, so those
        // run on every computer.
        loopback::Server basic(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.23", 80);
        scan(QStringLiteral("127.0.0"));
        QCOMPARE(lineTexts(), QStringList{words[2]});
        QTRY_COMPARE_WITH_TIMEOUT(lineTexts().size(), 3, 5000);
        QCOMPARE(lineTexts(), (QStringList{words[2], "[+] 127.0.0.23 - Quendra Basic", words[3]}));
    }

    void startUpFailureSaysWhy_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no display") << "xcb"
                                    << QStringList{"Quendra Finder cannot start: no graphical "
                                                   "display could be opened."};
        QTest::newRow("no such plugin")
            << "nosuchplatform"
            << QStringList{"Quendra Finder cannot start: the toolkit could not load its "
                           "platform plugin. It said:",
                           "Could not find the Qt platform plugin \"nosuchplatform\""};
    }
    void startUpFailureSaysWhy() {
        QFETCH(QString, platform);
        QFETCH(QStringList, said);
        // Runs the real program without the two display variables and with the row's platform
        // plugin, and keeps what it writes to its error output.
        ChildProcess program(QStringLiteral(PROGRAM_PATH), {}, {.errors = true},
                             {"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=" + platform});
        // Exits with 1, not by an abort or a core dump.
        QCOMPARE(program.waitForExit(10000), std::optional<int>(1));
        auto errors = QString::fromLocal8Bit(program.errors());
        // The program's own explanation has to come first; what the toolkit said may follow, and
        // the loop below looks for it anywhere in the output.
        QVERIFY2(errors.startsWith(said.first()), qPrintable(errors));
        for (const auto& words : said)
            QVERIFY2(errors.contains(words), qPrintable(errors));
    }

    void networkListFillsTheEntryByKeyboard() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // Only loopback so far: the list says so and offers nothing.
        auto [empty, emptyTexts] = openNetworkList();
        QVERIFY(empty);
        QCOMPARE(emptyTexts, QStringList{"(off) No network found"});
        closeNetworkList(empty);
        QCOMPARE(entry()->text(), QStringLiteral("192.168.1"));

        // Kinds that read the same whatever /sys shows: this process keeps the system's.
        if (auto reason = loopback::tunDevicesUnavailable())
            QSKIP(reason->c_str());
        // Two networks, 10.8.0 on a tun device that also carries the default route and 10.2.2 on a
        // veth link, which differ in kind and in which is to be proposed.
        int status =
            std::system("ip tuntap add dev tun0 mode tun && ip addr add 10.8.0.6/24 dev tun0 && "
                        "ip link set tun0 up && ip route add default dev tun0 && "
                        "ip link add qfveth0 type veth peer name qfveth1 && "
                        "ip addr add 10.2.2.1/24 dev qfveth0 && ip link set qfveth0 up");
        if (status != 0)
            QSKIP("cannot make tun and veth links here");
        // Set up after the links have been made, and takes the veth peer away with its other end.
        auto removeLinks = qScopeGuard([] {
            if (std::system("ip link del tun0 && ip link del qfveth0") != 0)
                qWarning("could not remove the test's links");
        });
        // A new window, as the proposal in the entry is made when the window starts and the first
        // one knew loopback alone.
        window = std::make_unique<qt::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(entry()->text(), QStringLiteral("10.8.0")); // the default route's

        auto [list, texts] = openNetworkList();
        QVERIFY(list);
        QCOMPARE(texts, (QStringList{"10.8.0   VPN (tun0)", "10.2.2   Virtual (qfveth0)"}));
        // The first Down highlights 10.8.0 and the second 10.2.2. Choosing the second shows that
        // the entry follows the highlight, since 10.8.0 is in it already.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(entry()->text(), QStringLiteral("10.2.2"));
        QVERIFY(entry()->actions().at(0)->isVisible()); // the confirmation mark
        QVERIFY(lines().isEmpty());                     // Enter chose; it started no sweep
        QTRY_VERIFY(entry()->hasFocus());

        // Escape leaves the text alone, wherever the highlight was.
        std::tie(list, texts) = openNetworkList(Qt::AltModifier);
        QVERIFY(list);
        // Highlights 10.8.0 while the entry holds 10.2.2, so that taking over the highlight on
        // Escape would be noticed.
        QTest::keyClick(list, Qt::Key_Down);
        closeNetworkList(list);
        QCOMPARE(entry()->text(), QStringLiteral("10.2.2"));

        // The button beside the entry opens the same list; a click chooses.
        auto buttons = window->findChildren<QToolButton*>();
        // Picked by accessible name, because the entry's own icons may be tool buttons too and the
        // order of children says nothing about which is which.
        auto* networks = *std::ranges::find(buttons, QStringLiteral("Networks of this computer"),
                                            &QToolButton::accessibleName);
        QTest::mouseClick(networks, Qt::LeftButton);
        QTRY_VERIFY((list = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        auto* first = list->actions().at(0);
        QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(first).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(entry()->text(), QStringLiteral("10.8.0"));
        QVERIFY(lines().isEmpty());

        // Typing is untouched: every keystroke lands in the entry, no list opens.
        entry()->clear();
        QTest::keyClicks(entry(), QStringLiteral("192.168.7"));
        QCOMPARE(entry()->text(), QStringLiteral("192.168.7"));
        QVERIFY(!QApplication::activePopupWidget());
    }

    void networkListNamesNetworks_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        // A JSON value and not a string, so that a row can also hand the fixture an object with
        // raw bytes in hex.
        QTest::addColumn<QJsonValue>("wiredName");   // as NetworkManager gives it
        QTest::addColumn<QString>("wiredNameShown"); // as the line shows it; empty for none
        QTest::addColumn<QString>("virtualKind");
        const QStringList english{"en"};
        QTest::newRow("plain") << english << QJsonValue("Wired connection 1")
                               << "Wired connection 1"
                               << "Virtual";
        QTest::newRow("German") << QStringList{"de-DE"} << QJsonValue("Kabelgebundene Verbindung 1")
                                << "Kabelgebundene Verbindung 1"
                                << "Virtuell";
        // Names that try to do harm show as they are, as plain text, in one line.
        QTest::newRow("ampersand") << english << QJsonValue("R&D") << "R&D"
                                   << "Virtual";
        QTest::newRow("markup") << english << QJsonValue("<b>Lab</b>") << "<b>Lab</b>"
                                << "Virtual";
        // A line break would split the entry of the list in two, so it is replaced by U+FFFD.
        QTest::newRow("newline") << english << QJsonValue("Home\nNet") << "Home\uFFFDNet"
                                 << "Virtual";
        QTest::newRow("right-to-left override")
            << english << QJsonValue("\u202Egnp.exe \u2069\u202E") << "\uFFFDgnp.exe \uFFFD\uFFFD"
            << "Virtual";
        // Isolated, a name in a right-to-left script keeps its place in the line.
        QTest::newRow("Hebrew") << english << QJsonValue("\u05E8\u05E9\u05EA 2")
                                << "\u2068\u05E8\u05E9\u05EA 2\u2069"
                                << "Virtual";
        QTest::newRow("Arabic") << english << QJsonValue("شبكة البيت")
                                << "\u2068شبكة البيت\u2069"
                                << "Virtual";
        QTest::newRow("Thaana") << english << QJsonValue("ގޭގެ ނެޓް") << "\u2068ގޭގެ ނެޓް\u2069"
                                << "Virtual";
        QTest::newRow("German") << QStringList{"de-DE"} << QJsonValue("Büro") << "Büro"
                                << "Virtuell";
        QTest::newRow("Chinese") << english << QJsonValue("家庭网络") << "家庭网络"
                                 << "Virtual";
        // The name is kept whole in the line's text; the limit on the list's width is checked
        // separately in the test.
        QTest::newRow("200 characters")
            << english << QJsonValue(QString(200, 'W')) << QString(200, 'W') << "Virtual";
        // The bus carries only UTF-8: the sender's D-Bus library refuses other bytes.
        QTest::newRow("bytes that are not UTF-8")
            << english << QJsonValue(QJsonObject{{"hex", "436166e9"}}) << QString() << "Virtual";
    }
    void networkListNamesNetworks() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QJsonValue, wiredName);
        QFETCH(QString, wiredNameShown);
        QFETCH(QString, virtualKind);
        SKIP_WITHOUT_PRIVATE_NETWORK();
        if (auto reason = loopback::tunDevicesUnavailable())
            QSKIP(reason->c_str());
        // Made before the mock and before the window, which both refer to these interfaces. The
        // links other than the tunnel are veth pairs, so even the one the mock calls Wi-Fi is
        // expected to read as virtual.
        TestLinks links({{"qfwired0", "10.3.1.1"},
                         {"qfwlan0", "10.3.2.1"},
                         {"qftun0", "10.8.0.6", TestLinks::Tun},
                         {"qfdock0", "10.3.4.1"},
                         {"qfdock1", "10.3.4.2"},
                         {"qfvm0", "10.3.5.1"},
                         {"qfbridge0", "10.3.6.1"}});
        if (!links.made)
            QSKIP("cannot make tun and veth links here");
        // Besides the row's own name, these networks cover the cases in which a name must be found
        // elsewhere or left out: a VPN that runs over another interface, one network on two
        // interfaces, an unmanaged interface, and connections merely named after their interface.
        NetworkManagerMock networkManager(QJsonArray{
            QJsonObject{{"interface", "qfwired0"}, {"address", "10.3.1.1"}, {"name", wiredName}},
            QJsonObject{{"interface", "qfwlan0"},
                        {"wifi", true},
                        {"address", "10.3.2.1"},
                        {"name", "HomeNet"}},
            // NetworkManager's outside connection for the VPN's tunnel, named after it.
            QJsonObject{{"interface", "qftun0"}, {"address", "10.8.0.6"}, {"name", "qftun0"}},
            QJsonObject{{"vpn", "work-vpn"}, {"over", "qfwlan0"}, {"address", "10.8.0.6"}},
            // One network on two interfaces.
            QJsonObject{{"interface", "qfdock0"}, {"address", "10.3.4.1"}, {"name", "Dock"}},
            QJsonObject{{"interface", "qfdock1"}, {"address", "10.3.4.2"}, {"name", "Dock 2"}},
            QJsonObject{{"interface", "qfvm0"}}, // unmanaged
            // Set up outside NetworkManager, which shows it as an outside connection
            // named after the interface.
            QJsonObject{{"interface", "qfbridge0"}, {"address", "10.3.6.1"}, {"name", "qfbridge0"}},
        });
        if (networkManager.address.isEmpty() && networkManager.missing())
            QSKIP("cannot start a bus with NetworkManager (dbus-daemon, python3-dbusmock)");
        QVERIFY2(!networkManager.address.isEmpty(), "the stand-in NetworkManager did not start");
        auto restore = qScopeGuard([] { qDeleteAll(qApp->findChildren<QTranslator*>()); });
        // Before the window is made, so that the words for the kinds of network come out in the
        // row's language.
        qt::installTranslations(*qApp, uiLanguages);
        window = std::make_unique<qt::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // Builds a line as the list should read: "10.8.0   work-vpn · VPN (qftun0)" with a name,
        // "10.3.6   Virtual (qfbridge0)" without. The values go in with one arg() call, so a %
        // within a name would not be taken for a placeholder.
        auto named = [&](const QString& prefix, const QString& name, const QString& kind,
                         const QString& interface) {
            if (name.isEmpty())
                return QStringLiteral("%1   %2 (%3)").arg(prefix, kind, interface);
            return QStringLiteral("%1   %2 · %3 (%4)").arg(prefix, name, kind, interface);
        };
        auto wiredLine = named("10.3.1", wiredNameShown, virtualKind, "qfwired0");
        auto [list, texts] = openNetworkList();
        QVERIFY(list);
        // Reads the open list again at each retry, because the names may come in after it was
        // opened. The VPN is expected first and the rest by interface name. 10.3.4 appears once,
        // under qfdock0, and a connection named after its interface is shown without a name.
        QTRY_COMPARE_WITH_TIMEOUT(networkListTexts(list),
                                  (QStringList{named("10.8.0", "work-vpn", "VPN", "qftun0"),
                                               named("10.3.6", {}, virtualKind, "qfbridge0"),
                                               named("10.3.4", "Dock", virtualKind, "qfdock0"),
                                               named("10.3.5", {}, virtualKind, "qfvm0"), wiredLine,
                                               named("10.3.2", "HomeNet", virtualKind, "qfwlan0")}),
                                  10000);
        // The tooltip shows the whole line as written; no name widens the list beyond reason.
        auto toolTip = list->actions().at(4)->toolTip();
        // Index 4 is the wired network. The tooltip is turned back from rich text, so markup in a
        // name has to survive as characters. The row whose name could not be carried has nothing
        // to compare.
        if (!wiredNameShown.isEmpty())
            QCOMPARE(QTextDocumentFragment::fromHtml(toolTip).toPlainText(), wiredLine);
        // Less than 100 average characters wide, which the row with a name of 200 characters could
        // not meet if the list grew with its text.
        QVERIFY(list->width() < list->fontMetrics().averageCharWidth() * 100);
        // Chosen, a named network gives its prefix alone.
        list->actions().at(4)->trigger();
        QCOMPARE(entry()->text(), QStringLiteral("10.3.1"));
    }

    void networkListWithoutNames_data() {
        QTest::addColumn<Bus>("bus");
        QTest::newRow("no system bus") << Bus::None;
        QTest::newRow("a bus that never answers") << Bus::Silent;
        QTest::newRow("no NetworkManager") << Bus::WithoutNetworkManager;
    }
    void networkListWithoutNames() {
        QFETCH(Bus, bus);
        SKIP_WITHOUT_PRIVATE_NETWORK();
        TestLinks links({TestLinks::Link{"qfwired0", "10.3.1.1"}});
        if (!links.made)
            QSKIP("cannot make veth links here");
        // Optional, so that just the bus the row asks for is started and then lives until the end
        // of the test. With Bus::None neither is, and the address of a bus that does not exist,
        // set by main, stays in force.
        std::optional<NetworkManagerMock> withoutNetworkManager;
        std::optional<SilentBus> silent;
        if (bus == Bus::WithoutNetworkManager) {
            // A null value is not an array, so the fixture is given the word null and brings up a
            // bus without NetworkManager.
            withoutNetworkManager.emplace(QJsonValue());
            if (withoutNetworkManager->address.isEmpty() && withoutNetworkManager->missing())
                QSKIP("cannot start a bus (dbus-daemon)");
            QVERIFY2(!withoutNetworkManager->address.isEmpty(), "the private bus did not start");
        } else if (bus == Bus::Silent) {
            silent.emplace();
        }
        // Not a word on the terminal, but for what the offscreen platform says of itself.
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
        window = std::make_unique<qt::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QStringList unnamed{"10.3.1   Virtual (qfwired0)"};
        auto [list, texts] = openNetworkList();
        // Compared without waiting: the list has to open with what is known at once and may not
        // hold the user up for a bus.
        QCOMPARE(texts, unnamed);
        closeNetworkList(list);
        QTest::qWait(500); // what any bus had to say has arrived
        // Opened a second time to show that an answer, or the lack of one, has not changed the
        // line in the meantime.
        std::tie(list, texts) = openNetworkList();
        QCOMPARE(texts, unnamed);
        closeNetworkList(list);
        // Closing does not wait for a bus either.
        QElapsedTimer clock;
        clock.start();
        // Destroyed here and not in cleanup(), so that the time it takes can be measured while the
        // bus is still silent.
        window.reset();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void closingMidSweepEndsAtOnce() {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        // Starts this test program over again with the flag, since what is measured includes the
        // way a whole program ends.
        ChildProcess child(QCoreApplication::applicationFilePath(), {closeMidSweepFlag});
        QVERIFY(child.started());
        auto status = child.waitForExit(60000);
        // Checked on its own for the sake of its message. Other results are 1 when the event loop
        // ended badly and 2 when fifty probes did not connect within 10 s; both fail the
        // comparison below.
        QVERIFY2(status != 3, "the program took 2 s or more to end once its window closed");
        QCOMPARE(status, std::optional<int>(0));
    }
};

// The child of closingMidSweepEndsAtOnce: starts a sweep of mute hosts and closes the
// window once fifty probes are connected, as a user would mid-sweep; exits with 3 if the
// program then takes 2 s or more to end (every host is mute, so the sweep alone would last
// 4.8 s). It times itself, so that a slow start (under emulation, say) does not count.
int closeMidSweep(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Declared outside the inner block, so the hosts stay connected and mute while the window is
    // being destroyed.
    loopback::Server muteHosts(Reply{{}, true}, "0.0.0.0", 80);
    // Also outside the block, because it is read after the window's destructor has finished and so
    // counts the time that takes.
    QElapsedTimer sinceClosed;
    {
        qt::MainWindow window;
        window.show();
        window.findChild<qt::SubnetEntry*>()->setText(QStringLiteral("127.0.0"));
        window.onScanTapped();
        if (!muteHosts.waitForVisits(50, 10s))
            return 2;
        // Queued so that the window closes once exec() is running: closing the last window is what
        // ends that loop, and a close before it had started would not. The clock starts right
        // before the close, leaving the start of the sweep out of the measurement.
        QTimer::singleShot(0, &window, [&] {
            sinceClosed.start();
            window.close();
        });
        if (app.exec() != 0)
            return 1;
    } // the window, and with it the engine, are gone
    return sinceClosed.elapsed() < 2000 ? 0 : 3;
}

int main(int argc, char* argv[]) {
    // Enter the namespace while the process still has one thread; the child process of
    // closingMidSweepEndsAtOnce inherits it.
    if (argc > 1 && argv[1] == closeMidSweepFlag)
        return closeMidSweep(argc, argv);
    privateNetworkUnavailable = loopback::enterPrivateNetwork();
    // Set before the application exists and before a window can look for a bus, so that tests
    // without a bus of their own do not depend on what this computer runs.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", noSystemBus);
    // Said once up front, so that a run with many skipped tests explains itself.
    if (privateNetworkUnavailable)
        std::printf("Sweeps are skipped: %s\n", privateNetworkUnavailable->c_str());
    QApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
