#include "discovery/engine.h"
#include "discovery/sweep.h"
#include "loopback.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Engine, StoppingMidSweepEndsAtOnceAndClosesEverySocket) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // Every host accepts and then says nothing, so fifty probes sit in their exchange.
    loopback::Server muteHosts(loopback::Reply{{}, true}, "0.0.0.0", 80);
    auto before = loopback::openDescriptors();

    auto engine = std::make_unique<discovery::Engine>();
    asio::co_spawn(engine->executor(), discovery::scanNetwork("127.0.0", engine->resultsChan()),
                   asio::detached);
    ASSERT_TRUE(muteHosts.waitForVisits(50, 2s));

    auto start = loopback::Clock::now();
    engine.reset();
    // Well within the 800 ms the probes' deadline would take, under Wine on a busy machine too.
    EXPECT_LT(loopback::Clock::now() - start, 500ms);

    EXPECT_TRUE(muteHosts.waitUntilAllClosed(2s)) << "a probe's socket outlived the engine";
    EXPECT_EQ(loopback::openDescriptors(), before);
    // Fifty at first; more only if the first ones' deadlines passed before the stop, as on a
    // slow start under Wine or emulation. None after it.
    auto seenAtStop = muteHosts.visits().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(muteHosts.visits().size(), seenAtStop) << "a probe started after the engine stopped";
    EXPECT_LE(muteHosts.mostOpenAtOnce(), 50);
}

} // namespace
