#include "discovery/hardware_address.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace discovery {
namespace {

// Entries whose hardware address is known and still held to be right.
constexpr auto usableStates = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
};

// Adds one neighbour entry to `table`, if it is usable.
void add(const nlmsghdr& message, NeighbourTable& table) {
    const auto& entry = *static_cast<const ndmsg*>(NLMSG_DATA(&message));
    if (entry.ndm_family != AF_INET || !(entry.ndm_state & usableStates))
        return;
    std::optional<asio::ip::address_v4> address;
    std::span<const unsigned char> hardware;
    int length = static_cast<int>(RTM_PAYLOAD(&message));
    for (auto* attribute = RTM_RTA(&entry); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        auto* data = static_cast<const unsigned char*>(RTA_DATA(attribute));
        auto size = RTA_PAYLOAD(attribute);
        if (attribute->rta_type == NDA_DST && size == 4)
            address = asio::ip::address_v4({data[0], data[1], data[2], data[3]});
        else if (attribute->rta_type == NDA_LLADDR)
            hardware = {data, size};
    }
    if (auto written = labelForm(hardware); address && !written.empty())
        table.emplace(*address, std::move(written));
}

} // namespace

NeighbourTable readNeighbourTable() {
    // The kernel's IPv4 neighbour table, over rtnetlink. It holds a few entries on an
    // ordinary network.
    NeighbourTable table;
    Descriptor netlink{socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)};
    if (netlink.fd < 0)
        return table;
    struct {
        nlmsghdr header;
        ndmsg entry;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.entry.ndm_family = AF_INET;
    if (send(netlink.fd, &request, sizeof request, 0) < 0)
        return table;

    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        auto received = recv(netlink.fd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return table;
        auto remaining = static_cast<unsigned>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)
                return table;
            if (message->nlmsg_type == RTM_NEWNEIGH)
                add(*message, table);
        }
    }
}

} // namespace discovery
