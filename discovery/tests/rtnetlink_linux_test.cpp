/*
 * Feeds hand-built netlink datagrams to the readers of a neighbour dump and of a route look-up,
 * without asking the kernel. A small builder appends whole messages, then can falsify the last
 * length or cut the bytes to make malformed input. Each test walks a table of such datagrams and
 * compares the reader's result with the row's. Lengths are given without padding while the next
 * message starts at an aligned offset, and several rows depend on that difference.
 */
#include "discovery/rtnetlink_linux.h"

#include <gtest/gtest.h>

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>

#include <cstring>
#include <vector>

namespace {

using discovery::NeighbourTable;
using discovery::rtnetlink::DumpProgress;

// Datagrams of the kernel's answers, message by message, as the kernel lays them out.
class Datagram {
public:
    // A neighbour entry: its interface, IPv4 address and hardware address.
    Datagram& neighbour(int link, const char* address, std::vector<unsigned char> hardware,
                        std::uint16_t flags = NLM_F_MULTI) {
        // With a 6-byte hardware address the message takes 48 bytes: 16 of netlink header, 12 of
        // ndmsg, 8 for the IPv4 attribute and 12 for the padded hardware one.
        ndmsg entry{};
        entry.ndm_family = AF_INET;
        entry.ndm_ifindex = link;
        entry.ndm_state = NUD_REACHABLE;
        auto start = begin(RTM_NEWNEIGH, flags);
        append(&entry, sizeof entry);
        // The bytes belong to a temporary that lives until the call returns, which is enough
        // because attribute() copies them.
        attribute(NDA_DST, asio::ip::make_address_v4(address).to_bytes().data(), 4);
        attribute(NDA_LLADDR, hardware.data(), hardware.size());
        return end(start);
    }

    // A route to one address: through `gateway` when one is given, else straight out.
    Datagram& route(int link, const char* gateway = nullptr, unsigned char type = RTN_UNICAST) {
        rtmsg route{};
        route.rtm_family = AF_INET;
        route.rtm_dst_len = 32;
        route.rtm_type = type;
        auto start = begin(RTM_NEWROUTE, 0);
        append(&route, sizeof route);
        attribute(RTA_OIF, &link, sizeof link);
        if (gateway)
            attribute(RTA_GATEWAY, asio::ip::make_address_v4(gateway).to_bytes().data(), 4);
        return end(start);
    }

    // A message with only a 4-byte status as its body. That suits NLMSG_DONE and NLMSG_ERROR, but
    // is too short for RTM_NEWNEIGH, whose ndmsg alone takes 12 bytes.
    Datagram& message(std::uint16_t type, std::uint16_t flags = NLM_F_MULTI) {
        int status = 0;
        auto start = begin(type, flags);
        append(&status, sizeof status);
        return end(start);
    }

    // The last message, said to be `length` bytes long.
    Datagram& claimLength(std::uint32_t length) {
        // Overwrites only the length field; the bytes stay as they are, so the claim and the
        // content disagree.
        header(last).nlmsg_len = length;
        return *this;
    }

    // Leaves the length fields alone, so a shortened message still claims its full size. A size
    // above the present one adds zero bytes instead.
    Datagram& cutAt(std::size_t size) {
        bytes.resize(size);
        return *this;
    }

    // A view into this object's bytes: adding or cutting afterwards can invalidate it.
    std::span<const std::byte> span() const { return bytes; }
    std::size_t size() const { return bytes.size(); }

private:
    // Gives the message's offset, not a pointer, since later appends may move the buffer. The
    // length stays zero until end() fills it in.
    std::size_t begin(std::uint16_t type, std::uint16_t flags) {
        nlmsghdr header{};
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        last = bytes.size();
        append(&header, sizeof header);
        return last;
    }
    Datagram& end(std::size_t start) {
        // Set before the padding is added, as netlink lengths leave out the padding after a
        // message.
        header(start).nlmsg_len = static_cast<std::uint32_t>(bytes.size() - start);
        bytes.resize(NLMSG_ALIGN(bytes.size()));
        return *this;
    }
    // The attribute's length counts its 4-byte header and the data but not the padding: 6 bytes of
    // hardware address give 10, stored in 12.
    void attribute(std::uint16_t type, const void* data, std::size_t size) {
        rtattr attribute{static_cast<unsigned short>(RTA_LENGTH(size)), type};
        append(&attribute, sizeof attribute);
        append(data, size);
        bytes.resize(RTA_ALIGN(bytes.size()));
    }
    void append(const void* data, std::size_t size) {
        auto* from = static_cast<const std::byte*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    // The reference is good only until the next append, which may reallocate.
    nlmsghdr& header(std::size_t at) { return *reinterpret_cast<nlmsghdr*>(bytes.data() + at); }

    std::vector<std::byte> bytes; // operator new's alignment is nlmsghdr's and more
    std::size_t last = 0;
};

const std::vector<unsigned char> first{0x3c, 0x71, 0xbf, 0x12, 0x34, 0x56};
const std::vector<unsigned char> other{0x02, 0, 0, 0, 0, 0x0b};

TEST(NeighbourDump, KeepsEachLinksEntryAndEndsAsTheKernelSays) {
    struct Case {
        const char* what;
        Datagram datagram;
        DumpProgress progress;
        NeighbourTable table;
    };
    auto at = [](unsigned link, const char* address) {
        return discovery::NeighbourKey{link, asio::ip::make_address_v4(address)};
    };
    // The valid 48-byte entry most rows start from. Each row works on a copy, so its changes do
    // not reach the others.
    const auto device = Datagram().neighbour(2, "10.77.0.11", first);
    // The key holds the link as well as the address, so one address on two links gives two
    // entries. In the row with the aligned length, the last message claims 18 bytes and the
    // datagram ends after exactly those, at 66; rounding up to 20 would step past the end. The
    // tail row grows the 48 bytes to 51, leaving three that cannot be a header.
    const Case cases[] = {
        {"one address on two links",
         Datagram(device).neighbour(5, "10.77.0.11", other).message(NLMSG_DONE),
         DumpProgress::done,
         {{at(2, "10.77.0.11"), "3C:71:BF:12:34:56"}, {at(5, "10.77.0.11"), "02:00:00:00:00:0B"}}},
        {"more to come", device, DumpProgress::more, {{at(2, "10.77.0.11"), "3C:71:BF:12:34:56"}}},
        {"an error", Datagram(device).message(NLMSG_ERROR), DumpProgress::failed, {}},
        {"interrupted by a change",
         Datagram(device).neighbour(3, "10.77.0.12", other, NLM_F_MULTI | NLM_F_DUMP_INTR),
         DumpProgress::failed,
         {}},
        {"an InfiniBand address",
         Datagram().neighbour(2, "10.77.0.11", std::vector<unsigned char>(20, 1)),
         DumpProgress::more,
         {}},
        {"a message too short for its own header, then a whole one",
         Datagram().message(RTM_NEWNEIGH).neighbour(2, "10.77.0.11", first),
         DumpProgress::more,
         {{at(2, "10.77.0.11"), "3C:71:BF:12:34:56"}}},
        {"a message longer than the datagram",
         Datagram(device).claimLength(static_cast<std::uint32_t>(device.size()) + 4),
         DumpProgress::more,
         {}},
        {"a last message whose aligned length is past the datagram's end",
         Datagram(device)
             .message(RTM_NEWNEIGH)
             .claimLength(sizeof(nlmsghdr) + 2)
             .cutAt(device.size() + sizeof(nlmsghdr) + 2),
         DumpProgress::more,
         {{at(2, "10.77.0.11"), "3C:71:BF:12:34:56"}}},
        {"a tail shorter than a header",
         Datagram(device).cutAt(device.size() + 3),
         DumpProgress::more,
         {{at(2, "10.77.0.11"), "3C:71:BF:12:34:56"}}},
    };
    for (const auto& [what, datagram, progress, table] : cases) {
        NeighbourTable read;
        auto result = discovery::rtnetlink::readNeighbourDump(datagram.span(), read);
        EXPECT_EQ(result, progress) << what;
        // After a failure the table is not compared: entries read before the error or the
        // interruption may already be in it.
        if (progress != DumpProgress::failed) {
            EXPECT_EQ(read, table) << what;
        }
    }
}

TEST(RouteLookUp, GivesTheLinkOnlyOfAHostThatIsItsOwnNextHop) {
    struct Case {
        const char* what;
        Datagram datagram;
        std::optional<unsigned> link;
    };
    // The local route has no gateway either, so its type has to rule it out. The last row keeps 20
    // bytes: the netlink header and 4 of the 12 bytes of rtmsg, with the length still claiming the
    // whole route.
    const Case cases[] = {
        {"on the link", Datagram().route(3), 3},
        {"through a router", Datagram().route(3, "10.77.0.254"), std::nullopt},
        {"this computer", Datagram().route(1, nullptr, RTN_LOCAL), std::nullopt},
        {"unreachable", Datagram().message(NLMSG_ERROR, 0), std::nullopt},
        {"cut short", Datagram().route(3).cutAt(sizeof(nlmsghdr) + 4), std::nullopt},
    };
    for (const auto& [what, datagram, link] : cases)
        EXPECT_EQ(discovery::rtnetlink::directInterfaceOfRoute(datagram.span()), link) << what;
}

} // namespace
