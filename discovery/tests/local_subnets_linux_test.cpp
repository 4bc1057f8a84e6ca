#include "discovery/local_subnets.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <net/if_arp.h>

#include <cstdlib>
#include <tuple>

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

// Wi-Fi cards, Ethernet cards and PPP links cannot be made here; their facts are what the
// kernel shows for them.
const KindCase kindCases[] = {
    {"EthernetCard", {.type = ARPHRD_ETHER, .hardware = true}, LinkKind::Ethernet},
    {"WiFiCard", {.type = ARPHRD_ETHER, .wireless = true, .hardware = true}, LinkKind::WiFi},
    {"Bridge", {.type = ARPHRD_ETHER, .bridge = true}, LinkKind::Bridge},
    {"Tun", {.type = ARPHRD_NONE, .tunTap = true, .pointToPoint = true}, LinkKind::VPN},
    {"Tap", {.type = ARPHRD_ETHER, .tunTap = true}, LinkKind::VPN},
    {"WireGuard", {.type = ARPHRD_NONE, .pointToPoint = true}, LinkKind::VPN},
    {"Ppp", {.type = ARPHRD_PPP, .pointToPoint = true}, LinkKind::VPN},
    {"VethOrDummy", {.type = ARPHRD_ETHER}, LinkKind::Virtual},
    {"Infiniband", {.type = ARPHRD_INFINIBAND, .hardware = true}, LinkKind::Other},
};

} // namespace

TEST_P(LinkKindOf, ReadsWhatTheKernelSays) {
    EXPECT_EQ(discovery::linkKind(GetParam().facts), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, LinkKindOf, testing::ValuesIn(kindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalSubnets, ListsNetworksOfInterfacesThatAreUpInOrder) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    if (auto reason = loopback::mountOwnSysfs())
        GTEST_SKIP() << *reason;
    if (auto reason = loopback::tunDevicesUnavailable())
        GTEST_SKIP() << *reason;
    EXPECT_TRUE(discovery::localSubnets().empty()); // loopback only

    // The kernel here has no dummy links; veth ends stand in for them.
    int status = std::system(
        "ip tuntap add dev tun0 mode tun && ip addr add 10.8.0.6/24 dev tun0 && "
        "ip addr add 10.1.1.7/24 dev tun0 && ip link set tun0 up && "
        "ip route add default dev tun0 && "
        "ip link add br0 type bridge && ip addr add 10.2.2.1/24 dev br0 && "
        "ip addr add 10.1.1.5/24 dev br0 && ip link set br0 up && "
        "ip link add veth0 type veth peer name veth1 && ip addr add 10.3.3.2/24 dev veth0 && "
        "ip addr add 169.254.7.7/16 dev veth1 && ip link set veth0 up && ip link set veth1 up && "
        "ip link add down0 type veth peer name down1 && ip addr add 10.4.4.4/24 dev down0");
    if (status != 0)
        GTEST_SKIP() << "cannot make tun, bridge and veth links here (ip exited " << status << ")";

    std::vector<std::tuple<std::string, std::string, LinkKind>> listed;
    for (const auto& subnet : discovery::localSubnets())
        listed.emplace_back(subnet.Prefix, subnet.Interface, subnet.Kind);
    // The default route's network first; 10.1.1 once, from the VPN, which comes before
    // bridges although br0 sorts first by name; no link-local, no link that is down.
    EXPECT_EQ(listed, (decltype(listed){{"10.8.0", "tun0", LinkKind::VPN},
                                        {"10.1.1", "tun0", LinkKind::VPN},
                                        {"10.2.2", "br0", LinkKind::Bridge},
                                        {"10.3.3", "veth0", LinkKind::Virtual}}));
}
