#include "qt/network_names.h"

#include "qt/system_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QSet>

namespace qt {
namespace {

using Properties = QVariantMap;
using ManagedObjects = QMap<QDBusObjectPath, QMap<QString, Properties>>;

const auto service = QStringLiteral("org.freedesktop.NetworkManager");
const auto deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const auto activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const auto ip4Interface = QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
// NetworkManager answers at once; a reply that never comes must not hold back the next read.
constexpr int replyTimeoutMs = 5000;

QDBusObjectPath pathIn(const QVariant& value) {
    return value.value<QDBusObjectPath>();
}

// What NetworkManager calls its active connections, by the IP interface they run on. A
// device names the interface that carries its traffic once it is connected (a modem's
// ppp0, not its ttyUSB0); before that, or where it is not filled in, its own interface.
// A VPN made by a NetworkManager plugin is an active connection of its own, on top of the
// device it goes out through: that device keeps its own name, and the VPN's tunnel, which
// NetworkManager shows as an outside connection named after the interface, takes the
// VPN's name, found by the tunnel's addresses. An interface set up outside
// NetworkManager (Docker's bridge, a virtual machine's network) has such an outside
// connection too, named after the interface: a name that says nothing more, left out.
QHash<QString, QString> namesIn(const ManagedObjects& objects) {
    auto properties = [&](const QDBusObjectPath& path, const QString& interface) {
        return objects.value(path).value(interface);
    };
    auto addressesOf = [&](const QVariant& ip4Config) {
        QSet<QString> addresses;
        auto data =
            properties(pathIn(ip4Config), ip4Interface).value(QStringLiteral("AddressData"));
        for (const auto& address : qdbus_cast<QList<QVariantMap>>(data))
            addresses.insert(address.value(QStringLiteral("address")).toString());
        return addresses;
    };

    struct Device {
        QDBusObjectPath path;
        QString ipInterface;
        QSet<QString> addresses;
    };
    QList<Device> devices;
    QHash<QString, QString> names;
    for (auto [path, interfaces] : objects.asKeyValueRange()) {
        auto device = interfaces.value(deviceInterface);
        if (device.isEmpty())
            continue;
        auto ipInterface = device.value(QStringLiteral("IpInterface")).toString();
        if (ipInterface.isEmpty())
            ipInterface = device.value(QStringLiteral("Interface")).toString();
        devices.append({path, ipInterface, addressesOf(device.value(QStringLiteral("Ip4Config")))});
        auto active =
            properties(pathIn(device.value(QStringLiteral("ActiveConnection"))), activeInterface);
        if (!active.isEmpty() && !active.value(QStringLiteral("Vpn")).toBool())
            names.insert(ipInterface, active.value(QStringLiteral("Id")).toString());
    }
    for (const auto& interfaces : objects) {
        auto vpn = interfaces.value(activeInterface);
        if (!vpn.value(QStringLiteral("Vpn")).toBool())
            continue;
        auto tunnelAddresses = addressesOf(vpn.value(QStringLiteral("Ip4Config")));
        auto underlying = qdbus_cast<QList<QDBusObjectPath>>(vpn.value(QStringLiteral("Devices")));
        for (const auto& device : std::as_const(devices))
            if (!underlying.contains(device.path) && device.addresses.intersects(tunnelAddresses))
                names.insert(device.ipInterface, vpn.value(QStringLiteral("Id")).toString());
    }
    names.removeIf(
        [](auto named) { return named.value().isEmpty() || named.value() == named.key(); });
    return names;
}

} // namespace

NetworkNames::NetworkNames(QObject* parent) : QObject(parent), bus(new SystemBus(this)) {
    connect(bus, &SystemBus::connected, this, &NetworkNames::read);
    bus->connectInBackground();
}

NetworkNames::~NetworkNames() = default;

QString NetworkNames::nameOf(const QString& interface) const {
    return namesByInterface.value(interface);
}

void NetworkNames::refresh() {
    if (bus->connection())
        read();
    else
        bus->connectInBackground();
}

void NetworkNames::read() {
    if (reading)
        return;
    auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop"),
                                               QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                               QStringLiteral("GetManagedObjects"));
    // Where NetworkManager does not run, asking must not start it.
    call.setAutoStartService(false);
    reading = new QDBusPendingCallWatcher(bus->connection()->asyncCall(call, replyTimeoutMs), this);
    connect(reading, &QDBusPendingCallWatcher::finished, this, [this] {
        QDBusMessage reply = reading->reply();
        reading->deleteLater();
        reading = nullptr;
        // An error (no NetworkManager, or it stopped) leaves no names.
        auto names = reply.type() == QDBusMessage::ReplyMessage
                         ? namesIn(qdbus_cast<ManagedObjects>(reply.arguments().value(0)))
                         : QHash<QString, QString>();
        if (names != namesByInterface) {
            namesByInterface = names;
            emit changed();
        }
    });
}

} // namespace qt
