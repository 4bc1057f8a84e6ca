#include "qt/results_list.h"

#include "presentation/lines.h"
#include "qt/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

namespace qt {
namespace {

struct ResultsList {
    Q_DECLARE_TR_FUNCTIONS(ResultsList)
};

// Where a device line keeps what it shows (a presentation::DeviceLine), for its name to
// fill in later, and the address of its device's results.
constexpr char deviceLineProperty[] = "deviceLine";
constexpr char deviceAddressProperty[] = "deviceAddress";

presentation::DeviceLine lineOf(const QLabel* link) {
    return link->property(deviceLineProperty).value<presentation::DeviceLine>();
}

// A device line's look, its tooltip and what a screen reader says of it: a link to its
// page, and beside it, in the secondary text colour, its hardware address when it has
// one, then its name when it has one.
void describeDeviceLine(QLabel* link, const presentation::DeviceLine& line) {
    link->setProperty(deviceLineProperty, QVariant::fromValue(line));
    auto escaped = [](const std::string& text) {
        return QString::fromStdString(text).toHtmlEscaped();
    };
    auto url = QUrl(QString::fromStdString(line.url)).toString(QUrl::FullyEncoded);
    auto markup =
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), escaped(line.text));
    if (!line.hardwareAddress.empty())
        markup += QStringLiteral("&emsp;<span style=\"color: %1\">%2</span>")
                      .arg(link->palette().color(QPalette::PlaceholderText).name(),
                           escaped(line.hardwareAddress));
    if (auto name = presentation::shownName(line); !name.empty())
        markup += QStringLiteral("&emsp;") + escaped(name);
    link->setText(markup);
    auto heard = presentation::heardOf(line);
    // Screen readers read the line as it looks, not its markup.
    link->setAccessibleName(QString::fromStdString(heard.name));
    link->setAccessibleDescription(QString::fromStdString(heard.description));
    link->setToolTip(QString::fromStdString(presentation::toolTip(line)));
}

// Adds an action to the line's context menu that copies `copied`.
QAction* addCopy(QLabel* link, const QString& name, const QString& copied) {
    auto* copy = new QAction(name, link);
    QObject::connect(copy, &QAction::triggered, link,
                     [copied] { QGuiApplication::clipboard()->setText(copied); });
    link->addAction(copy);
    return copy;
}

// What a screen reader is told of a device line: a link, named by what the line shows and
// described by what it adds (its hardware address and name), never by the URL its tooltip
// starts with, which Qt gives as the description of a widget that has none of its own.
class DeviceLineAccessible : public QAccessibleWidget {
public:
    explicit DeviceLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::Link) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            QDesktopServices::openUrl(
                QUrl(QString::fromStdString(lineOf(static_cast<QLabel*>(widget())).url)));
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* deviceLineAccessible(const QString&, QObject* object) {
    auto* line = qobject_cast<QLabel*>(object);
    if (!line || !line->property(deviceAddressProperty).isValid())
        return nullptr;
    return new DeviceLineAccessible(line);
}

QLabel* createLinkLine(const presentation::DeviceLine& line, const discovery::ScanResult& res) {
    // Asked before the toolkit's own, the factory makes every device line's.
    static const bool accessibleAsLink = (QAccessible::installFactory(deviceLineAccessible), true);
    Q_UNUSED(accessibleAsLink);
    auto* link = new QLabel;
    link->setProperty(deviceAddressProperty, QString::fromStdString(res.IP));
    link->setTextFormat(Qt::RichText);
    describeDeviceLine(link, line);
    link->setOpenExternalLinks(true); // through QDesktopServices::openUrl
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setWordWrap(false);
    link->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Its context menu, in place of the label's own: the address or the link, to copy.
    link->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyAddress =
        addCopy(link, ResultsList::tr("Copy &Address"), QString::fromStdString(line.address));
    copyAddress->setShortcut(QKeySequence::Copy);
    copyAddress->setShortcutContext(Qt::WidgetShortcut);
    addCopy(link, ResultsList::tr("Copy &Link"), QString::fromStdString(line.url));
    if (!line.hardwareAddress.empty())
        addCopy(link, ResultsList::tr("Copy &Hardware Address"),
                QString::fromStdString(line.hardwareAddress));
    return link;
}

// The newest line of the device at `ip`, if the list shows one.
QLabel* deviceLine(QWidget* resultsBox, const QString& ip) {
    auto* lines = resultsBox->layout();
    for (int i = lines->count() - 1; i >= 0; --i) {
        auto* line = qobject_cast<QLabel*>(lines->itemAt(i)->widget());
        if (line && line->property(deviceAddressProperty).toString() == ip)
            return line;
    }
    return nullptr;
}

// A name found after its line was shown fills in on that line, in place: the line keeps
// its place, its focus and its link, and nothing is announced.
void showHostName(QWidget* resultsBox, const discovery::ScanResult& res) {
    auto* link = deviceLine(resultsBox, QString::fromStdString(res.IP));
    if (!link)
        return;
    auto line = lineOf(link);
    if (line.hostName == res.HostName)
        return;
    bool named = !line.hostName.empty();
    line.hostName = res.HostName;
    describeDeviceLine(link, line);
    if (named)
        link->removeAction(link->actions().constLast());
    addCopy(link, ResultsList::tr("Copy &Name"), QString::fromStdString(line.hostName));
}

void addLine(QWidget* resultsBox, QLabel* line) {
    // Each line shown into a live layout would lay the whole list out again, so lines that
    // arrive together are added to a paused layout and laid out once, by a call queued
    // behind them and ahead of the next paint.
    auto* lines = resultsBox->layout();
    if (lines->isEnabled()) {
        lines->setEnabled(false);
        QMetaObject::invokeMethod(
            resultsBox,
            [lines] {
                lines->setEnabled(true);
                lines->activate();
            },
            Qt::QueuedConnection);
    }
    lines->addWidget(line);
    line->show();
}

// Screen readers hear each new line through the list's announcer, made with its first line.
void announce(QScrollArea* scrollArea, const QString& text, Announcer::Kind kind) {
    auto* announcer = scrollArea->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(scrollArea);
    announcer->add(text, kind);
}

} // namespace

asio::awaitable<void> pumpResults(discovery::ResultsChannel& resultsChan, QWidget* resultsBox,
                                  QScrollArea* scrollArea) {
    for (;;) {
        auto [error, res] = co_await resultsChan.async_receive(discovery::noThrow);
        if (error)
            co_return;
        // scrollArea as context: the call runs on its (the UI) thread, in queue order.
        QMetaObject::invokeMethod(
            scrollArea,
            [resultsBox, scrollArea, res = std::move(res)] {
                appendResultLine(resultsBox, scrollArea, res);
            },
            Qt::QueuedConnection);
    }
}

void appendResultLine(QWidget* resultsBox, QScrollArea* scrollArea,
                      const discovery::ScanResult& res) {
    QString text;
    if (res.kind() == discovery::ScanResult::Kind::Name) {
        showHostName(resultsBox, res);
        return;
    }
    if (res.kind() == discovery::ScanResult::Kind::Device) {
        auto line = presentation::deviceLine(res);
        text = QString::fromStdString(line.text);
        addLine(resultsBox, createLinkLine(line, res));
        announce(scrollArea, text, Announcer::Kind::Device);
    } else {
        text = QString::fromStdString(presentation::statusText(res));
        appendPlainLine(resultsBox, text);
        announce(scrollArea, text, Announcer::Kind::Status);
    }
    auto* bar = scrollArea->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void followBottom(QScrollArea* scrollArea) {
    // The range grows only once the new lines are laid out (see addLine).
    auto* bar = scrollArea->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                     [bar](int, int maximum) { bar->setValue(maximum); });
}

void appendPlainLine(QWidget* resultsBox, const QString& text) {
    auto* line = new QLabel(text);
    line->setTextFormat(Qt::PlainText);
    addLine(resultsBox, line);
}

void clearResults(QWidget* resultsBox) {
    while (auto* item = resultsBox->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace qt
