#pragma once

#include "presentation/announcements.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace qt {

/// Tells screen readers of the results list's new lines, politely (neither interrupting nor
/// moving the focus), as presentation::Announcements groups and paces them, so that each is
/// heard to its end. Built with Qt 6.8 or later, whose announcement event it sends; older
/// Qt cannot announce text.
class Announcer : public QObject {
    Q_OBJECT
public:
    using Kind = presentation::NewLine::Kind;

    /// Announcements are made on behalf of `source`, the list they tell of.
    explicit Announcer(QObject* source);

    /// Queues a new line to be told.
    void add(const QString& text, Kind kind);

signals:
    /// Each announcement as it is made (whatever the Qt it was built with).
    void announced(const QString& text);

private:
    void startTimer();
    void announcePending();

    QObject* source;
    presentation::Announcements announcements;
    QTimer timer;
};

} // namespace qt
