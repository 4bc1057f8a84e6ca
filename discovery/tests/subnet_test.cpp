/*
 * Tests the subnet helpers in two ways. Prefix validation, prefix extraction and address parsing
 * are checked on plain strings. The default subnet is checked inside a private network that each
 * test enters first, so the computer's own routes cannot decide the result. Those tests skip
 * themselves when that network cannot be set up, and compare the count of open descriptors before
 * and after the call.
 */
#include "discovery/subnet.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using discovery::validateSubnet;

struct SubnetCase {
    const char* name;
    std::string text;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SubnetCase. The quotes make an empty text or an outer space visible in a failure.
void PrintTo(const SubnetCase& row, std::ostream* out) {
    *out << '"' << row.text << '"';
}

class ValidateSubnet : public testing::TestWithParam<SubnetCase> {};

// The result converts to false for an accepted text; otherwise it holds the message, which is
// compared word for word, so rewording it means changing this test too.
TEST_P(ValidateSubnet, AcceptsExactlyThreeOctets) {
    auto error = validateSubnet(GetParam().text);
    if (GetParam().valid)
        EXPECT_FALSE(error) << GetParam().text;
    else
        EXPECT_EQ(error, "Invalid format. Use 3 octets (e.g., 192.168.1)") << GetParam().text;
}

// The last argument turns each row's name into the end of its test's name, so names must be unique
// and hold only letters, digits or underscores. Length counts as well as value: "001" passes as an
// octet, but "0001" fails although it is also 1.
INSTANTIATE_TEST_SUITE_P(Prefixes, ValidateSubnet,
                         testing::ValuesIn(std::vector<SubnetCase>{
                             {"Typical", "192.168.1", true},
                             {"Private10", "10.0.0", true},
                             {"AllZero", "0.0.0", true},
                             {"AllMax", "255.255.255", true},
                             {"LeadingZeros", "192.168.001", true},
                             {"TwoDigitLeadingZero", "07.0.1", true},
                             {"Boundary249", "249.200.199", true},
                             {"Empty", "", false},
                             {"TrailingDot", "192.168.1.", false},
                             {"FourOctets", "192.168.1.0", false},
                             {"TwoOctets", "192.168", false},
                             {"Octet256", "256.1.1", false},
                             {"TrailingSpace", "192.168.1 ", false},
                             {"LeadingSpace", " 192.168.1", false},
                             {"Letter", "1.2.3a", false},
                             {"Commas", "192,168,1", false},
                             {"ThreeDigitsFrom2", "260.1.1", false},
                             {"FourDigits", "0001.1.1", false},
                             {"DoubleDot", "1..1", false},
                             {"TrailingNewline", "1.2.3\n", false},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SubnetOfAddress, TakesFirstThreeOfFourParts) {
    EXPECT_EQ(discovery::subnetOfAddress("10.20.30.40"), "10.20.30");
    EXPECT_EQ(discovery::subnetOfAddress("127.0.0.1"), "127.0.0");
    // Anything but four dotted parts gives the fallback prefix: "1.2.3" has three, "1.2.3.4.5" has
    // five and "::1" has no dots.
    for (const char* odd : {"::1", "fe80::1", "1.2.3", "1.2.3.4.5", ""})
        EXPECT_EQ(discovery::subnetOfAddress(odd), "192.168.1") << odd;
}

TEST(ParseHostAddress, ReadsEveryOctetAsDecimal) {
    // A leading zero does not mean octal: "010" is 10, not 8.
    EXPECT_EQ(discovery::parseHostAddress("192.168.010.5")->to_string(), "192.168.10.5");
    EXPECT_EQ(discovery::parseHostAddress("127.000.001.254")->to_string(), "127.0.1.254");
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2..4", "1.2.3.-4", "1.2.3.+4",
                            "1.2.3.4 ", "a.b.c.d"})
        EXPECT_FALSE(discovery::parseHostAddress(bad)) << bad;
}

TEST(GetDefaultSubnet, FallsBackWithoutRoute) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // Counted after the namespace is entered, so that descriptors opened by that step do not count
    // against the call under test.
    auto before = loopback::openDescriptors();
    EXPECT_EQ(discovery::getDefaultSubnet(), "192.168.1");
    EXPECT_EQ(loopback::openDescriptors(), before) << "the detection socket stayed open";
}

TEST(GetDefaultSubnet, ProposesPrefixOfDefaultRoute) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows program cannot run ip to make a network with a default route";
#endif
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // Both ends of the pair stay in this private namespace: nothing can leave it, and
    // connecting a UDP socket sends nothing anyway.
    int status = std::system("ip link add fix0 type veth peer name fix1 && "
                             "ip addr add 10.20.30.40/24 dev fix0 && "
                             "ip link set fix0 up && ip link set fix1 up && "
                             "ip route add default via 10.20.30.1");
    // The commands are joined by &&, so the first that fails ends the chain and its status skips
    // the test.
    if (status != 0)
        GTEST_SKIP() << "cannot make a veth pair with a default route here (ip exited " << status
                     << ")";
    auto before = loopback::openDescriptors();
    EXPECT_EQ(discovery::getDefaultSubnet(), "10.20.30");
    EXPECT_EQ(loopback::openDescriptors(), before) << "the detection socket stayed open";
}

} // namespace
