/*
 * Tests how a host's hardware address is found in readings of the neighbour table, and how such an
 * address is written. The cache under test takes its readings from a script instead of the system,
 * so that a test can make a reading fail and count how many were taken. The time given to find
 * decides whether a reading already held will do or a new one must be made.
 */
#include "discovery/hardware_address.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using discovery::NeighbourTable;
using Clock = std::chrono::steady_clock;

const auto device = asio::ip::make_address_v4("192.168.1.23");

// Hands out the readings given, one a call, and counts the calls.
struct ScriptedReadings {
    std::vector<std::optional<NeighbourTable>> readings;
    std::size_t calls = 0;

    discovery::NeighbourReadings::Reader reader() {
        // The reader keeps a pointer to this object, so the script must outlive the cache; each
        // test declares it first.
        return [this]() -> std::optional<NeighbourTable> {
            // Once the script runs out, a call fails without being counted.
            return calls < readings.size() ? readings[calls++] : std::nullopt;
        };
    }
};

TEST(NeighbourReadings, AFailedReadingIsTriedOnceMoreAndOtherwiseServesNoOne) {
    NeighbourTable withDevice{{{2, device}, "3C:71:BF:12:34:56"}};
    struct Case {
        const char* what;
        std::vector<std::optional<NeighbourTable>> readings;
        const char* found;
    };
    const Case cases[] = {
        {"the first reading is whole", {withDevice}, "3C:71:BF:12:34:56"},
        {"the first fails, the second is whole", {std::nullopt, withDevice}, "3C:71:BF:12:34:56"},
        {"both fail", {std::nullopt, std::nullopt, withDevice}, ""},
    };
    for (const auto& [what, readings, found] : cases) {
        ScriptedReadings script{readings};
        discovery::NeighbourReadings cached(script.reader());
        EXPECT_EQ(cached.find({2, device}, Clock::now()), found) << what;
        EXPECT_LE(script.calls, 2u) << what;
    }

    // Two failed readings leave nothing that a host in the table long before may take.
    ScriptedReadings script{{std::nullopt, std::nullopt, withDevice}};
    discovery::NeighbourReadings cached(script.reader());
    auto longBefore = Clock::now() - std::chrono::hours(1);
    EXPECT_EQ(cached.find({2, device}, longBefore), "");
    // The time is the same as in the call before. Had the two failures been kept as an empty
    // reading, it would answer here as well and calls would stay at 2.
    EXPECT_EQ(cached.find({2, device}, longBefore), "3C:71:BF:12:34:56");
    EXPECT_EQ(script.calls, 3u);
}

TEST(NeighbourReadings, OneReadingServesEveryHostInTheTableBeforeItOnItsOwnLink) {
    auto other = asio::ip::make_address_v4("192.168.1.24");
    ScriptedReadings script{
        {NeighbourTable{{{2, device}, "3C:71:BF:12:34:56"}, {{3, other}, "02:00:00:00:00:18"}},
         NeighbourTable{{{2, other}, "3C:71:BF:AB:CD:EF"}}}};
    discovery::NeighbourReadings cached(script.reader());
    auto before = Clock::now();
    EXPECT_EQ(cached.find({2, device}, before), "3C:71:BF:12:34:56");
    EXPECT_EQ(cached.find({2, other}, before), "") << "the entry on link 3 is another host";
    // The key is link and address together: this address is in the table, but on link 2.
    EXPECT_EQ(cached.find({3, device}, before), "");
    EXPECT_EQ(script.calls, 1u);
    // A host whose entry came after the reading needs another.
    EXPECT_EQ(cached.find({2, other}, Clock::now()), "3C:71:BF:AB:CD:EF");
    EXPECT_EQ(script.calls, 2u);
}

TEST(HardwareAddress, IsWrittenAsOnADevicesLabel) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::string written;
    };
    // Six or eight bytes that are not all zero give text, two upper-case digits a byte with
    // leading zeros kept, so 0x0a becomes 0A. Other lengths give an empty string.
    const Case cases[] = {
        {{0x3c, 0x71, 0xbf, 0x12, 0x34, 0x56}, "3C:71:BF:12:34:56"},
        {{0x00, 0x0a, 0x95, 0x9d, 0x68, 0x16}, "00:0A:95:9D:68:16"},
        {{0x00, 0x12, 0x4b, 0xff, 0xfe, 0x12, 0x34, 0x56}, "00:12:4B:FF:FE:12:34:56"}, // EUI-64
        {{0, 0, 0, 0, 0, 0}, ""}, // an entry without one
        {{}, ""},
        {{0x0a, 0x00, 0x00, 0x01}, ""},             // a tunnel's IPv4 address
        {std::vector<unsigned char>(20, 0x80), ""}, // InfiniBand's, on no label
    };
    for (const auto& [bytes, written] : cases)
        EXPECT_EQ(discovery::labelForm(bytes), written) << bytes.size() << " bytes";
}

} // namespace
