#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace qt {

/// Tells screen readers of the results list's new lines, politely (neither interrupting nor
/// moving the focus), so that each is heard to its end. A screen reader speaks an
/// announcement as it comes, cutting off the one it was speaking, and Orca drops one that
/// follows another of the same program within 0.1 s. So lines that come together are told
/// together ("3 devices found: ..."), a crowd by its number alone, and the next announcement
/// waits until the last one has had time to be spoken. Built with Qt 6.8 or later, whose
/// announcement event it sends; older Qt cannot announce text.
class Announcer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Device, Status };

    /// Lines that come within this time of the first one unheard are told with it.
    static constexpr std::chrono::milliseconds gatherTime{150};
    /// What an announcement takes to be heard, each of its characters, at a slow speech rate.
    static constexpr std::chrono::milliseconds timePerCharacter{90};
    /// More device lines than this at once are told by their number alone; the list has them.
    static constexpr qsizetype longestListTold = 5;

    /// Announcements are made on behalf of `source`, the list they tell of.
    explicit Announcer(QObject* source);

    /// Queues a new line to be told.
    void add(const QString& text, Kind kind);

    /// What lines that come together are told as, in the user's language, each part
    /// a sentence: the device lines that follow each other, then a status line.
    static QString told(const QList<std::pair<QString, Kind>>& lines);

signals:
    /// Each announcement as it is made (whatever the Qt it was built with).
    void announced(const QString& text);

private:
    void announcePending();

    QObject* source;
    QList<std::pair<QString, Kind>> pending;
    QTimer timer;
    QDeadlineTimer quietUntil;
};

} // namespace qt
