#include "qt/announcer.h"

#include <QAccessible>

#include <algorithm>
#include <chrono>

namespace qt {

using Clock = presentation::Announcements::Clock;

Announcer::Announcer(QObject* source) : QObject(source), source(source) {
    timer.setSingleShot(true);
    // A coarse timer may fire early; announcements closer than 0.1 s are dropped.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &Announcer::announcePending);
}

void Announcer::add(const QString& text, Kind kind) {
    if (announcements.add({text.toStdString(), kind}, Clock::now()))
        startTimer();
}

void Announcer::startTimer() {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(announcements.due() - Clock::now());
    timer.start(std::max(wait, std::chrono::milliseconds(0)));
}

void Announcer::announcePending() {
    if (Clock::now() < announcements.due()) {
        startTimer();
        return;
    }
    auto text = QString::fromStdString(announcements.take(Clock::now()));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(source, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#endif
    emit announced(text);
}

} // namespace qt
