#include "discovery/rtnetlink_linux.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace discovery::rtnetlink {
namespace {

// Entries whose hardware address is known and still held to be right.
constexpr auto usableStates = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT;

// The messages in `datagram`, as long as each fits in what is left; `remaining` is signed,
// as the kernel's macros expect, so that a malformed tail ends the loop instead of wrapping.
// (NLMSG_OK compares the message's unsigned length with it, which clang warns of.)
template <typename Visit> void forEachMessage(std::span<const std::byte> datagram, Visit visit) {
    int remaining = static_cast<int>(datagram.size());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
    for (auto* message = reinterpret_cast<const nlmsghdr*>(datagram.data());
         NLMSG_OK(message, remaining); message = NLMSG_NEXT(message, remaining)) {
#pragma GCC diagnostic pop
        if (!visit(*message))
            return;
    }
}

// The attributes after a neighbour message's header: iproute2's NDA_RTA, which the kernel's
// own headers leave out.
const rtattr* neighbourAttributes(const ndmsg* entry) {
    return reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(entry) +
                                           NLMSG_ALIGN(sizeof(ndmsg)));
}

// Adds one neighbour message's entry to `table`, if it is usable.
void addEntry(const nlmsghdr& message, NeighbourTable& table) {
    if (message.nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg)))
        return;
    const auto* entry = static_cast<const ndmsg*>(NLMSG_DATA(&message));
    if (entry->ndm_family != AF_INET || !(entry->ndm_state & usableStates))
        return;
    std::optional<asio::ip::address_v4> address;
    std::span<const unsigned char> hardware;
    int length = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
    for (auto* attribute = neighbourAttributes(entry); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        const auto* data = static_cast<const unsigned char*>(RTA_DATA(attribute));
        auto size = RTA_PAYLOAD(attribute);
        if (attribute->rta_type == NDA_DST && size == 4)
            address = asio::ip::address_v4({data[0], data[1], data[2], data[3]});
        else if (attribute->rta_type == NDA_LLADDR)
            hardware = {data, size};
    }
    if (auto written = labelForm(hardware); address && !written.empty())
        table.emplace(NeighbourKey{static_cast<unsigned>(entry->ndm_ifindex), *address},
                      std::move(written));
}

} // namespace

DumpProgress readNeighbourDump(std::span<const std::byte> datagram, NeighbourTable& table) {
    auto progress = DumpProgress::more;
    forEachMessage(datagram, [&](const nlmsghdr& message) {
        if (message.nlmsg_flags & NLM_F_DUMP_INTR || message.nlmsg_type == NLMSG_ERROR)
            progress = DumpProgress::failed;
        else if (message.nlmsg_type == NLMSG_DONE)
            progress = DumpProgress::done;
        else if (message.nlmsg_type == RTM_NEWNEIGH)
            addEntry(message, table);
        return progress == DumpProgress::more;
    });
    return progress;
}

std::optional<unsigned> directInterfaceOfRoute(std::span<const std::byte> datagram) {
    std::optional<unsigned> direct;
    forEachMessage(datagram, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWROUTE || message.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
            return false;
        const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&message));
        if (route->rtm_family != AF_INET || route->rtm_type != RTN_UNICAST)
            return false;
        std::optional<unsigned> outgoing;
        bool throughGateway = false;
        int length = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof(rtmsg)));
        for (auto* attribute = RTM_RTA(route); RTA_OK(attribute, length);
             attribute = RTA_NEXT(attribute, length)) {
            if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) == sizeof(int)) {
                int index;
                std::memcpy(&index, RTA_DATA(attribute), sizeof index);
                outgoing = static_cast<unsigned>(index);
            } else if (attribute->rta_type == RTA_GATEWAY || attribute->rta_type == RTA_VIA ||
                       attribute->rta_type == RTA_MULTIPATH) {
                throughGateway = true;
            }
        }
        if (!throughGateway)
            direct = outgoing;
        return false;
    });
    return direct;
}

} // namespace discovery::rtnetlink
