#include "discovery/local_subnets.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <winsock2.h>
// After winsock2.h, which it needs.
#include <iphlpapi.h>

using discovery::InterfaceFacts;
using discovery::LinkKind;

// Outside the unnamed namespace: the test classes that TEST_P makes derive from it.
struct KindCase {
    const char* name;
    InterfaceFacts facts;
    LinkKind kind;
};

class LinkKindOf : public testing::TestWithParam<KindCase> {};

namespace {

// What Windows reports for each kind of adapter. 209 is IF_TYPE_BRIDGE, which MinGW's
// headers lack.
const KindCase kindCases[] = {
    {"EthernetCard", {.type = IF_TYPE_ETHERNET_CSMACD, .hardware = true}, LinkKind::Ethernet},
    {"WiFiCard", {.type = IF_TYPE_IEEE80211, .hardware = true}, LinkKind::WiFi},
    {"NetworkBridge", {.type = 209}, LinkKind::Bridge},
    {"HyperVSwitch", {.type = IF_TYPE_ETHERNET_CSMACD}, LinkKind::Virtual},
    {"WireGuard", {.type = IF_TYPE_PROP_VIRTUAL}, LinkKind::VPN},
    {"DialUp", {.type = IF_TYPE_PPP}, LinkKind::VPN},
    {"Teredo", {.type = IF_TYPE_TUNNEL}, LinkKind::VPN},
    {"TokenRing", {.type = IF_TYPE_ISO88025_TOKENRING, .hardware = true}, LinkKind::Other},
};

} // namespace

TEST_P(LinkKindOf, ReadsWhatWindowsSays) {
    EXPECT_EQ(discovery::linkKind(GetParam().facts), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Adapters, LinkKindOf, testing::ValuesIn(kindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalSubnets, OffersNoLoopbackNetwork) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    EXPECT_TRUE(discovery::localSubnets().empty());
}
