#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace qt {

class SystemBus;

/// The names this computer's desktop shows for its networks, by IP interface: those of
/// NetworkManager's active connections ("HomeNet", "Wired connection 1", "work-vpn"),
/// matched to interfaces as NetworkManager matches them. Read over the system bus in the
/// background, once at start and again on each refresh. Without NetworkManager, or
/// without a system bus that answers, there are none.
class NetworkNames : public QObject {
    Q_OBJECT
public:
    explicit NetworkNames(QObject* parent = nullptr);
    ~NetworkNames() override;

    /// The name of the network on `interface`, or an empty text. The name is as
    /// NetworkManager gives it, from whoever named the network.
    QString nameOf(const QString& interface) const;

    /// Reads the names again; `changed` follows when they differ from the last.
    void refresh();

signals:
    void changed();

private:
    void read();

    SystemBus* bus;
    QHash<QString, QString> namesByInterface;
    QDBusPendingCallWatcher* reading = nullptr;
};

} // namespace qt
