#include "loopback.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which it needs.
#include <iphlpapi.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace loopback {

std::optional<std::string> enterPrivateNetwork() {
    ULONG size = 64 * 1024;
    auto table = std::make_unique<char[]>(size);
    auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.get());
    if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, adapters, &size) != NO_ERROR)
        return std::string("cannot list the network adapters");
    for (auto* adapter = adapters; adapter; adapter = adapter->Next)
        // The Ethernet lab's links (ethernet_lab.sh) lead only to the lab's own namespaces.
        if (adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK && adapter->OperStatus == IfOperStatusUp &&
            !std::wstring_view(adapter->FriendlyName).starts_with(L"lab"))
            return std::string("this computer has networks besides loopback: a Windows program "
                               "cannot leave them, so run the tests under Wine in a network "
                               "namespace of their own, as scripts/windows.sh does");
    return std::nullopt;
}

std::vector<std::string> openDescriptors() {
    // Windows lists no handles by kind; a socket is any handle that answers SO_TYPE. Handle
    // values are multiples of four, handed out lowest first. Left out, so that what is
    // listed is what a client holds: sockets not yet bound, which carry nothing (Windows
    // makes one ahead of each pending accept), listening sockets, and the ones a listening
    // port accepted.
    struct Socket {
        std::uintptr_t handle;
        bool bound;
        bool listening;
        std::uint16_t localPort;
    };
    std::vector<Socket> sockets;
    for (std::uintptr_t handle = 4; handle < 16384; handle += 4) {
        auto s = static_cast<SOCKET>(handle);
        int type = 0;
        int length = sizeof type;
        if (getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0)
            continue;
        BOOL listening = FALSE;
        length = sizeof listening;
        getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &length);
        sockaddr_in local{};
        length = sizeof local;
        bool bound = getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) == 0;
        sockets.push_back({handle, bound, listening == TRUE, ntohs(local.sin_port)});
    }
    std::vector<std::string> held;
    for (const auto& socket : sockets) {
        bool accepted = std::ranges::any_of(sockets, [&](const Socket& other) {
            return other.listening && other.localPort == socket.localPort;
        });
        if (socket.bound && !socket.listening && !accepted)
            held.push_back("socket:" + std::to_string(socket.handle));
    }
    return held;
}

void Server::countClosesAlreadyPending() {
    // See the Linux version. Windows says a peer has closed by POLLHUP, or by a socket that
    // is readable and holds no data.
    std::erase_if(open, [](const auto& connection) {
        WSAPOLLFD peer{connection.second, POLLRDNORM, 0};
        if (WSAPoll(&peer, 1, 0) != 1)
            return false;
        if (peer.revents & (POLLHUP | POLLERR))
            return true;
        char byte;
        return recv(connection.second, &byte, 1, MSG_PEEK) == 0;
    });
}

SilentHost::SilentHost() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 0) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    boundPort = ntohs(address.sin_port);
    // Under Wine, as on Linux, a backlog of 0 holds one connection; once it is taken, every
    // further SYN is dropped.
    filler = socket(AF_INET, SOCK_STREAM, 0);
    if (filler == INVALID_SOCKET ||
        connect(filler, reinterpret_cast<sockaddr*>(&address), length) != 0)
        throw std::runtime_error("cannot fill the accept queue");
}

SilentHost::~SilentHost() {
    closesocket(filler);
    closesocket(listener);
}

} // namespace loopback
