#include "qt/announcer.h"

#include <QAccessible>
#include <QStringList>

#include <algorithm>

namespace qt {
namespace {

// Sentences one after the other, each ended by a full stop unless it ends in punctuation.
QString joinedSentences(const QStringList& sentences) {
    QString joined;
    for (const auto& sentence : sentences) {
        if (!joined.isEmpty())
            joined += joined.back().isPunct() ? QStringLiteral(" ") : QStringLiteral(". ");
        joined += sentence;
    }
    return joined;
}

} // namespace

Announcer::Announcer(QObject* source) : QObject(source), source(source) {
    timer.setSingleShot(true);
    // A coarse timer may fire early; announcements closer than 0.1 s are dropped.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &Announcer::announcePending);
}

void Announcer::add(const QString& text, Kind kind) {
    pending.append({text, kind});
    if (!timer.isActive())
        timer.start(std::max(gatherTime, std::chrono::milliseconds(quietUntil.remainingTime())));
}

QString Announcer::told(const QList<std::pair<QString, Kind>>& lines) {
    QStringList sentences;
    QStringList devices;
    auto tellDevices = [&] {
        if (devices.size() == 1)
            sentences << devices.first();
        else if (devices.size() > longestListTold)
            //: Told to screen readers for many devices found at once, which the list shows.
            sentences << tr("%n devices found", nullptr, int(devices.size()));
        else if (!devices.isEmpty())
            //: Told to screen readers for a few devices found at once: "3 devices found:
            //: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ..."
            sentences << tr("%n devices found: %1", nullptr, int(devices.size()))
                             .arg(devices.join(QStringLiteral(", ")));
        devices.clear();
    };
    for (const auto& [text, kind] : lines) {
        if (kind == Kind::Device) {
            devices << text;
        } else {
            tellDevices();
            sentences << text;
        }
    }
    tellDevices();
    return joinedSentences(sentences);
}

void Announcer::announcePending() {
    auto text = told(pending);
    pending.clear();
    quietUntil.setRemainingTime(timePerCharacter * text.size());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(source, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#endif
    emit announced(text);
}

} // namespace qt
