#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QDBusConnection;
class QSocketNotifier;
class QThread;
class QTimer;

namespace qt {

/// A connection to the system bus, made in the background and only to a bus that
/// answers. Qt connects on its one D-Bus thread and waits there for the bus's first
/// answer without a time limit; a bus that accepts and never answers would hold that
/// thread, every other D-Bus connection of the program (the screen reader's among them)
/// and the program's exit for good. So the bus is first asked to name its ways of
/// logging in, on a socket of our own with a deadline, and Qt connects only once it has.
class SystemBus : public QObject {
    Q_OBJECT
public:
    explicit SystemBus(QObject* parent = nullptr);
    ~SystemBus() override;

    /// Starts connecting, unless connected or under way. `connected` follows on success;
    /// on failure nothing does, and the next call tries again.
    void connectInBackground();

    /// The connection, once `connected` was emitted.
    std::optional<QDBusConnection> connection() const;

signals:
    void connected();

private:
    void checkAnswer();
    void endCheck();
    void connectWithQt();

    QString address;        // the one socket of the bus's address that is checked and used
    QString connectionName; // Qt's name for our connection, unique to this object
    int socketFd = -1;
    QSocketNotifier* answerNotifier = nullptr;
    QTimer* deadline;
    QThread* connector = nullptr;
    bool isConnected = false;
};

} // namespace qt
