// The live profile record on its own: what it tells the meta game goes only through its hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/PlayerInfo.h"
#include "platform/ResetList.h"

using namespace pondaro;

namespace {

class PlayerInfoTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
    void TearDown() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
};

// Keeps the hook calls in order with their values, so a test can check both what was reported and
// what stayed silent.
struct Recording : PlayerInfoHooks {
    std::vector<std::string> calls;
    void initialized() override { calls.push_back("initialized"); }
    void energyChanged() override { calls.push_back("energy"); }
    void cashSet(int32_t v) override { calls.push_back("cash " + std::to_string(v)); }
    void coinsSet(int32_t v) override { calls.push_back("coins " + std::to_string(v)); }
};

// Before endInit() a change of energy is silent, while paid cash and coins already report. Bonus
// balances and power-ups do not reach the hooks here.
TEST_F(PlayerInfoTest, PaidWalletAlwaysAndEnergyOnceBuiltReachTheHooks) {
    auto hooks = std::make_shared<Recording>();
    PlayerInfo p(hooks);
    p.setMyEnergy(3);
    p.setMyCash(5);
    p.setMyCoins(7);
    p.setMyBonusCash(1);
    p.setMyBonusCoins(1);
    p.setMyPowerupExtraBubbles(2);
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"cash 5", "coins 7"}));
    hooks->calls.clear();
    p.endInit();
    p.setMyEnergy(4);
    // Setting a counter by name reports through the same hook as the named setter.
    p.setCounter("cash", 2);
    p.setCounter("coins", 9);
    // Clears the paid balance without a hook call, which is why the list ends at "coins 9"
    // although cash is then 0.
    p.clearPaidQuietly();
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"initialized", "energy", "cash 2", "coins 9"}));
    EXPECT_EQ(p.myCash(), 0);
    EXPECT_EQ(p.myEnergy(), 4);
}

// A record built without hooks must accept endInit() and the reporting setters, and counter() must
// read back the values those setters wrote.
TEST_F(PlayerInfoTest, WithoutHooksTheRecordStandsAlone) {
    PlayerInfo p;
    p.endInit();
    p.setMyEnergy(4);
    p.setMyCash(5);
    p.setMyCoins(6);
    EXPECT_TRUE(p.initialized());
    EXPECT_EQ(p.counter("energy"), 4);
    EXPECT_EQ(p.counter("cash"), 5);
    EXPECT_EQ(p.counter("coins"), 6);
}

} // namespace
