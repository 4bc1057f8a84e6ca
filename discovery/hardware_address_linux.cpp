#include "discovery/hardware_address.h"
#include "discovery/rtnetlink_linux.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace discovery {
namespace {

// A request to the kernel over rtnetlink, and its answer, datagram by datagram.
class Rtnetlink {
public:
    Rtnetlink() : fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~Rtnetlink() {
        if (fd >= 0)
            close(fd);
    }
    Rtnetlink(const Rtnetlink&) = delete;
    Rtnetlink& operator=(const Rtnetlink&) = delete;

    template <typename Request> bool send(const Request& request) {
        return fd >= 0 && ::send(fd, &request, sizeof request, 0) == sizeof request;
    }

    /// The next datagram of the answer; empty when none could be received.
    std::span<const std::byte> receive() {
        ssize_t received;
        do
            received = recv(fd, buffer, sizeof buffer, 0);
        while (received < 0 && errno == EINTR);
        if (received <= 0)
            return {};
        return {buffer, static_cast<std::size_t>(received)};
    }

private:
    int fd;
    // As large as the kernel makes a dump's datagrams on a machine with big pages.
    alignas(nlmsghdr) std::byte buffer[32768];
};

} // namespace

std::optional<NeighbourTable> readNeighbourTable() {
    // The kernel's IPv4 neighbour table. It holds a few entries on an ordinary network.
    struct {
        nlmsghdr header;
        ndmsg entry;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.entry.ndm_family = AF_INET;
    Rtnetlink netlink;
    if (!netlink.send(request))
        return std::nullopt;
    NeighbourTable table;
    for (;;) {
        auto datagram = netlink.receive();
        if (datagram.empty())
            return std::nullopt;
        switch (rtnetlink::readNeighbourDump(datagram, table)) {
        case rtnetlink::DumpProgress::more:
            continue;
        case rtnetlink::DumpProgress::done:
            return table;
        case rtnetlink::DumpProgress::failed:
            return std::nullopt;
        }
    }
}

std::optional<unsigned> directInterfaceOf(const asio::ip::address_v4& address) {
    // The route the kernel would take to `address` now, as `ip route get` asks for it.
    struct {
        nlmsghdr header;
        rtmsg route;
        rtattr destination;
        in_addr destinationAddress;
    } request{};
    static_assert(offsetof(decltype(request), destination) == NLMSG_LENGTH(sizeof(rtmsg)));
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.route.rtm_family = AF_INET;
    request.route.rtm_dst_len = 32;
    request.destination.rta_type = RTA_DST;
    request.destination.rta_len = RTA_LENGTH(sizeof(in_addr));
    request.destinationAddress.s_addr = htonl(address.to_uint());
    Rtnetlink netlink;
    if (!netlink.send(request))
        return std::nullopt;
    return rtnetlink::directInterfaceOfRoute(netlink.receive());
}

} // namespace discovery
