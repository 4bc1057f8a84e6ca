/*
 * Checks what a probe of one host reports, sends and leaves behind, against servers on loopback
 * and, for hardware addresses, a small Ethernet lab. Most tests start a server with a scripted
 * reply, probe its port through the helper below, and compare the collected results with what the
 * server saw. The timing tests bound the elapsed time from both sides: the lower bound shows that
 * the probe did wait, the upper one that its own limit ended the wait.
 */
#include "discovery/hardware_address.h"
#include "discovery/probe.h"
#include "ethernet_lab.h"
#include "loopback.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using discovery::ScanResult;
using loopback::Reply;

// Runs one probe to its end and collects what it sent to the results channel, so a test can look
// at the outcome without handling coroutines.
loopback::Outcome probe(const std::string& subnet, int lastOctet, std::uint16_t port) {
    return loopback::run([=](discovery::ResultsChannel& resultsChan) {
        return discovery::probeHost(subnet, lastOctet, resultsChan, port);
    });
}

// Gives an empty string when nothing was reported, so "no device" can be compared like a name.
// More than one result for a single host is a failure in itself.
std::string deviceFound(const loopback::Outcome& outcome) {
    EXPECT_TRUE(outcome.finished) << "the probe did not end";
    EXPECT_LE(outcome.results.size(), 1u);
    return outcome.results.empty() ? "" : outcome.results.front().Name;
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

struct ReplyCase {
    const char* name;
    std::string reply;
    std::string expected;
};

// Names the row instead of dumping its bytes into test names.
void PrintTo(const ReplyCase& row, std::ostream* out) {
    *out << row.name;
}

// One test per row: the row's reply is sent at once by a fresh server, and the name found must
// equal the expected one, empty for none.
class Recognition : public testing::TestWithParam<ReplyCase> {};

TEST_P(Recognition, FindsModelInFirstHundredLines) {
    loopback::Server device(Reply{{{0ms, GetParam().reply}}});
    EXPECT_EQ(deviceFound(probe("127.0.0", 1, device.port())), GetParam().expected);
}

// Takes up three of the hundred lines, the blank one included, as header lines are counted and
// searched like the body.
const std::string okHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

// Where both models occur, Quendra Basic wins whatever their order. The name is 13 characters
// long, so 65535 - 13 fillers, the name and the LF make exactly 65,536 bytes, and one filler more
// is too many. An overlong line hides what follows it but not a name found before it.
INSTANTIATE_TEST_SUITE_P(
    Replies, Recognition,
    testing::ValuesIn(std::vector<ReplyCase>{
        {"Basic", okHeader + "<title>Quendra Basic</title>\r\n", "Quendra Basic"},
        {"Trevix", okHeader + "<h1>Trevix Sensor setup</h1>\r\n", "Trevix Sensor"},
        {"BothTrevixFirst", okHeader + "Trevix Sensor\r\nQuendra Basic\r\n", "Quendra Basic"},
        {"BothOnOneLine", okHeader + "trevix sensor quendra basic\r\n", "Quendra Basic"},
        {"UpperCase", okHeader + "QUENDRA BASIC\r\n", "Quendra Basic"},
        {"MixedCase", okHeader + "tReViX sEnSoR\r\n", "Trevix Sensor"},
        {"HeaderOnly", "HTTP/1.0 200 OK\r\nServer: Quendra Basic\r\n\r\n<p>hi</p>\r\n",
         "Quendra Basic"},
        {"NeitherModel", okHeader + "<title>Router</title>\r\n", ""},
        {"Empty", "", ""},
        {"OnLine100", lines(99, "filler") + "Trevix Sensor\n", "Trevix Sensor"},
        {"OnLine101", lines(100, "filler") + "Quendra Basic\n", ""},
        {"SplitOverTwoLines", okHeader + "Quendra\r\nBasic\r\n", ""},
        {"NoLineFeedAtAll", "<html>quendra basic</html>", "Quendra Basic"},
        {"LastLineWithoutLF", okHeader + "Trevix Sensor", "Trevix Sensor"},
        // A line and its LF must fit in 64 KiB; a last line has no LF to add.
        {"LongestLineFits", std::string(65535 - 13, 'x') + "Quendra Basic\n", "Quendra Basic"},
        {"LineOneOverWithLF", std::string(65536 - 13, 'x') + "Quendra Basic\n", ""},
        {"LongestLastLineFits", std::string(65536 - 13, 'x') + "Quendra Basic", "Quendra Basic"},
        {"LastLineOneOver", std::string(65537 - 13, 'x') + "Quendra Basic", ""},
        {"OverlongLineFirst", std::string(70000, 'x') + "\nQuendra Basic\n", ""},
        {"OverlongLineAfterName", "Trevix Sensor\n" + std::string(70000, 'x') + "\n",
         "Trevix Sensor"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The whole request is compared byte for byte, so an added header or another HTTP version fails
// here.
TEST(Probe, SendsExactlyTheRequest) {
    loopback::Server device(Reply{{{0ms, "HTTP/1.0 200 OK\r\n\r\n"}}});
    probe("127.0.0", 1, device.port());
    ASSERT_EQ(device.visits().size(), 1u);
    EXPECT_EQ(device.visits()[0].request, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(Probe, ReportsAddressAsTypedAndReachesItInDecimal) {
    // 127.000.010 names 127.0.10.x; read as octal it would be 127.0.8.x.
    loopback::Server device(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.10.7");
    auto outcome = probe("127.000.010", 7, device.port());
    ASSERT_EQ(outcome.results.size(), 1u);
    // The typed form stays in the result and in the Host header; only the address connected to is
    // normalized.
    EXPECT_EQ(outcome.results[0].IP, "127.000.010.7");
    EXPECT_EQ(outcome.results[0].Name, "Quendra Basic");
    EXPECT_TRUE(outcome.results[0].Msg.empty());
    EXPECT_EQ(device.visits().at(0).request, "GET / HTTP/1.0\r\nHost: 127.000.010.7\r\n\r\n");
}

TEST(Probe, SearchesOnlyWhatArrivesWithinTheDeadline) {
    // Both hosts send the header at once and the name later: 300 ms is inside the 800 ms deadline,
    // 1200 ms is past it. The connection stays open, so end of stream cannot end the search.
    loopback::Server inTime(Reply{{{0ms, okHeader}, {300ms, "Trevix Sensor\n"}}, true});
    loopback::Server tooLate(Reply{{{0ms, okHeader}, {1200ms, "Trevix Sensor\n"}}, true});

    auto early = probe("127.0.0", 1, inTime.port());
    EXPECT_EQ(deviceFound(early), "Trevix Sensor");

    auto late = probe("127.0.0", 1, tooLate.port());
    EXPECT_EQ(deviceFound(late), "");
    // 50 ms below the deadline, as slack for timer granularity.
    EXPECT_GE(late.elapsed, 750ms);
    // Without the deadline it would wait for the host, which keeps the connection open; a
    // busy machine's margin above the 800 ms.
    EXPECT_LT(late.elapsed, 3s) << "the probe outlived its 800 ms deadline";
}

// One host never sends a byte, the other sends a matching line; both keep the connection open, so
// it is the probe that has to close it.
TEST(Probe, ClosesItsConnectionOnEveryWayOut) {
    loopback::Server mute(Reply{{}, true});
    loopback::Server device(Reply{{{0ms, "Quendra Basic\n"}}, true});
    for (auto* server : {&mute, &device}) {
        // Taken while both servers already run, so their own sockets cannot show up as a
        // difference.
        auto before = loopback::openDescriptors();
        probe("127.0.0", 1, server->port());
        ASSERT_EQ(server->visits().size(), 1u);
        // The close is checked from both ends: the server must see it, and this process must hold
        // no more descriptors than before.
        EXPECT_TRUE(server->waitUntilAllClosed(1s));
        EXPECT_EQ(loopback::openDescriptors(), before);
    }
}

TEST(Probe, GivesUpOnRefusedAndSilentHosts) {
    std::uint16_t closedPort;
    {
        // Borrows a port that was just free to bind; once the server is destroyed at the end of
        // this scope, connecting to it is refused.
        loopback::Server gone(Reply{});
        closedPort = gone.port();
    }
    auto refused = probe("127.0.0", 1, closedPort);
    EXPECT_EQ(deviceFound(refused), "");
    EXPECT_LT(refused.elapsed, 400ms) << "a refused connect should not wait for the timeout";

    // Its accept queue is already full, so the connect gets neither an acceptance nor a refusal.
    loopback::SilentHost silent;
    auto timedOut = probe("127.0.0", 1, silent.port());
    EXPECT_EQ(deviceFound(timedOut), "");
    EXPECT_GE(timedOut.elapsed, 450ms);
    // Without the timeout the kernel would try for two minutes; a busy machine's margin
    // above the 500 ms.
    EXPECT_LT(timedOut.elapsed, 3s) << "the connect outlived its 500 ms timeout";
}

TEST(HardwareAddress, OfEachDeviceOnThisSegmentAndOfNoOther) {
    // Holds the reason when the network is not private; the test is then skipped, not failed,
    // before the lab is set up.
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::EthernetLab lab;
    if (lab.unavailable())
        GTEST_SKIP() << *lab.unavailable();
    // Uses port 80 like the lab's devices, and stands for a host that answers but has no hardware
    // address to report.
    loopback::Server onLoopback(Reply{{{0ms, "Quendra Basic\n"}}}, "127.0.0.5", 80);
    using Lab = loopback::EthernetLab;
    for (auto device :
         {Lab::firstDevice, Lab::secondDevice, Lab::routedDevice, Lab::Device{"127.0.0", 5, ""}}) {
        auto outcome = probe(device.subnet, device.host, 80);
        ASSERT_EQ(outcome.results.size(), 1u) << device.subnet << "." << device.host;
        // The name shows that the host was reached, so an empty hardware address cannot be
        // mistaken for a failed probe.
        EXPECT_EQ(outcome.results.front().Name, "Quendra Basic");
        EXPECT_EQ(outcome.results.front().HardwareAddress, device.hardwareAddress)
            << device.subnet << "." << device.host;
    }
}

} // namespace
