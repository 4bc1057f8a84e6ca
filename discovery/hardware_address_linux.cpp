#include "discovery/hardware_address.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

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

// The hardware address of one neighbour entry, if it is `wanted`'s and usable.
std::string addressIn(const nlmsghdr& message, const unsigned char (&wanted)[4]) {
    const auto& entry = *static_cast<const ndmsg*>(NLMSG_DATA(&message));
    if (entry.ndm_family != AF_INET || !(entry.ndm_state & usableStates))
        return {};
    bool matches = false;
    std::span<const unsigned char> hardware;
    int length = static_cast<int>(RTM_PAYLOAD(&message));
    for (auto* attribute = RTM_RTA(&entry); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        auto* data = static_cast<const unsigned char*>(RTA_DATA(attribute));
        auto size = RTA_PAYLOAD(attribute);
        if (attribute->rta_type == NDA_DST)
            matches = size == sizeof wanted && std::memcmp(data, wanted, size) == 0;
        else if (attribute->rta_type == NDA_LLADDR)
            hardware = {data, size};
    }
    return matches ? labelForm(hardware) : std::string();
}

} // namespace

std::string hardwareAddressOf(const asio::ip::address_v4& address) {
    // The kernel's IPv4 neighbour table, over rtnetlink: a dump, since asking for one
    // entry needs its interface too. It holds a few entries on an ordinary network.
    Descriptor netlink{socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)};
    if (netlink.fd < 0)
        return {};
    struct {
        nlmsghdr header;
        ndmsg entry;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.entry.ndm_family = AF_INET;
    if (send(netlink.fd, &request, sizeof request, 0) < 0)
        return {};

    auto bytes = address.to_bytes();
    const unsigned char wanted[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    std::string found;
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        auto received = recv(netlink.fd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return found;
        auto remaining = static_cast<unsigned>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR)
                return found;
            if (message->nlmsg_type == RTM_NEWNEIGH && found.empty())
                found = addressIn(*message, wanted);
        }
    }
}

} // namespace discovery
