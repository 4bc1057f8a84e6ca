#include "qt/system_bus.h"

#include <QDBusConnection>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

using namespace std::chrono_literals;

namespace qt {
namespace {

// A bus daemon answers at once; this only bounds the wait for one that never does.
constexpr auto answerDeadline = 2s;

// Where the bus listens: a file or an abstract socket name.
struct SocketAddress {
    QByteArray name;
    bool abstract = false;
};

// The first entry of a D-Bus address list ("unix:path=/run/dbus/system_bus_socket;...")
// that names a Unix socket, as text and as the socket it names.
std::optional<std::pair<QString, SocketAddress>> firstUnixSocket(const QString& addresses) {
    for (const auto& entry : addresses.split(u';', Qt::SkipEmptyParts)) {
        if (!entry.startsWith(QLatin1String("unix:")))
            continue;
        for (const auto& pair : entry.mid(5).split(u',')) {
            auto key = pair.section(u'=', 0, 0);
            auto value = QByteArray::fromPercentEncoding(pair.section(u'=', 1).toUtf8());
            if ((key == QLatin1String("path") || key == QLatin1String("abstract")) &&
                !value.isEmpty())
                return std::pair(entry, SocketAddress{value, key == QLatin1String("abstract")});
        }
    }
    return std::nullopt;
}

// A non-blocking socket connected to `where`, or -1.
int connectWithoutWaiting(const SocketAddress& where) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t offset = where.abstract ? 1 : 0; // an abstract name starts with a NUL byte
    auto nameSize = std::size_t(where.name.size());
    if (offset + nameSize >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, where.name.constData(), nameSize);
    auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + nameSize +
                            (where.abstract ? 0 : 1));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A Unix socket connects at once, or not at all.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SystemBus::SystemBus(QObject* parent)
    : QObject(parent),
      connectionName(QStringLiteral("quendra-finder-system-bus-%1").arg(quintptr(this), 0, 16)),
      deadline(new QTimer(this)) {
    deadline->setSingleShot(true);
    deadline->setInterval(answerDeadline);
    connect(deadline, &QTimer::timeout, this, &SystemBus::endCheck);
}

SystemBus::~SystemBus() {
    endCheck();
    // Only a bus that answered the check, then fell silent, can keep this waiting.
    if (connector)
        connector->wait();
    QDBusConnection::disconnectFromBus(connectionName);
}

void SystemBus::connectInBackground() {
    if (isConnected || socketFd >= 0 || connector)
        return;
    auto found = firstUnixSocket(qEnvironmentVariable(
        "DBUS_SYSTEM_BUS_ADDRESS", QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")));
    if (!found)
        return;
    address = found->first;
    socketFd = connectWithoutWaiting(found->second);
    if (socketFd < 0)
        return;
    // The protocol's first byte, then a request without a way of logging in, which the
    // bus answers by listing its ways ("REJECTED EXTERNAL").
    static constexpr char question[] = "\0AUTH\r\n";
    if (send(socketFd, question, sizeof question - 1, MSG_NOSIGNAL) != sizeof question - 1) {
        endCheck();
        return;
    }
    answerNotifier = new QSocketNotifier(socketFd, QSocketNotifier::Read, this);
    connect(answerNotifier, &QSocketNotifier::activated, this, &SystemBus::checkAnswer);
    deadline->start();
}

void SystemBus::checkAnswer() {
    char answer[256];
    auto got = recv(socketFd, answer, sizeof answer, MSG_DONTWAIT);
    if (got < 0 && errno == EAGAIN)
        return;
    bool answered = got > 0;
    endCheck();
    if (answered)
        connectWithQt();
}

void SystemBus::endCheck() {
    deadline->stop();
    if (answerNotifier) {
        // Off before its socket closes; deleted once it has finished telling of it.
        answerNotifier->setEnabled(false);
        answerNotifier->deleteLater();
        answerNotifier = nullptr;
    }
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
}

void SystemBus::connectWithQt() {
    // Connecting waits for the bus's first answers; the window must not.
    connector = QThread::create([address = address, name = connectionName] {
        QDBusConnection::connectToBus(address, name);
    });
    connector->setParent(this);
    connect(connector, &QThread::finished, this, [this] {
        connector->deleteLater();
        connector = nullptr;
        isConnected = QDBusConnection(connectionName).isConnected();
        if (isConnected)
            emit connected();
        else
            QDBusConnection::disconnectFromBus(connectionName);
    });
    connector->start();
}

std::optional<QDBusConnection> SystemBus::connection() const {
    if (!isConnected)
        return std::nullopt;
    return QDBusConnection(connectionName);
}

} // namespace qt
