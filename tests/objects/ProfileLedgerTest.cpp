// The profile's ledger on its own: what it books, its form in the blob, what a server's copy
// confirms, and how its open entries are applied again to another device's copy.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "objects/ProfileLedger.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

ProfileLedger ledgerOf(const std::string& device) {
    ProfileLedger l;
    l.setDevice(device);
    l.startRecording();
    return l;
}

// A copy's counters, stars and deliveries, as the rebuilt profile would hold them.
struct Copy {
    std::map<std::string, int64_t> counters;
    std::map<int, int> stars;
    std::vector<std::string> deliveries;
    bool firstLogin = false;
    double money = 0;
    std::vector<std::string> reports;

    ProfileLedger::Target target() {
        ProfileLedger::Target t;
        t.get = [this](const std::string& c) { return counters[c]; };
        t.set = [this](const std::string& c, int64_t v) { counters[c] = v; };
        t.addMoney = [this](double m) { money += m; };
        t.hasDelivery = [this](const std::string& id) {
            return std::find(deliveries.begin(), deliveries.end(), id) != deliveries.end();
        };
        t.addDelivery = [this](const std::string& id) { deliveries.push_back(id); };
        t.stars = [this](int level) { return stars[level]; };
        t.hadFirstLogin = [this] { return firstLogin; };
        t.setFirstLogin = [this] { firstLogin = true; };
        t.report = [this](const std::string& r) { reports.push_back(r); };
        return t;
    }
};

TEST(ProfileLedger, BooksChangesOnceRecordingAndGroupsAScopeIntoOneEntry) {
    ProfileLedger l;
    l.setDevice("aa11");
    l.change(ProfileLedger::BONUS_COINS, 1500); // a fresh profile's start values: the base
    EXPECT_TRUE(l.open().empty());
    l.startRecording();
    {
        auto op = l.begin();
        l.change(ProfileLedger::CASH, -5);
        {
            auto inner = l.begin(); // joins the outer entry
            l.change(ProfileLedger::BONUS_CASH, -3);
        }
    }
    l.change(ProfileLedger::ENERGY, -3);
    {
        auto quiet = l.quiet();
        l.change(ProfileLedger::ENERGY, 3); // the refill
    }
    {
        auto op = l.begin();
        op.starBonus(4, 2);
        l.change(ProfileLedger::BONUS_COINS, 100);
    }
    l.change(ProfileLedger::COINS, 0);
    ASSERT_EQ(l.open().size(), 3u);
    EXPECT_EQ(l.open()[0].toJson().dump(), R"({"n":1,"d":{"bonusCash":-3,"cash":-5}})");
    EXPECT_EQ(l.open()[1].toJson().dump(), R"({"n":2,"d":{"energy":-3}})");
    EXPECT_EQ(l.open()[2].toJson().dump(), R"({"n":3,"d":{"bonusCoin":100},"lv":4,"st":2})");
    EXPECT_EQ(l.seen("aa11"), 3);
    EXPECT_EQ(l.last(), 3);
}

TEST(ProfileLedger, ItsBlobFormReadsBackAndOnlyAServersCopyConfirms) {
    ProfileLedger mine = ledgerOf("aa11");
    {
        auto op = mine.begin();
        op.delivery("T1#0", 0.99);
        mine.change(ProfileLedger::CASH, 10);
    }
    mine.openTransaction("T1");
    mine.change(ProfileLedger::ENERGY, -3);
    Json form = mine.toJson();
    // Another device's part of the copy is carried as it is.
    form["open"]["bb22"] = Json::parse(R"([{"n":7,"d":{"coins":-1}}])");
    form["seen"]["bb22"] = 7;
    form["unfinished"]["bb22"] = Json::parse(R"(["T9"])");

    ProfileLedger onDevice;
    onDevice.setDevice("aa11");
    onDevice.read(form, false);
    EXPECT_EQ(onDevice.open().size(), 2u) << "a copy kept on the device confirms nothing";
    EXPECT_EQ(nlohmann::json::parse(onDevice.toJson().dump()), nlohmann::json::parse(form.dump()));
    EXPECT_TRUE(onDevice.isUnfinished("T1"));
    EXPECT_TRUE(onDevice.isUnfinished("T9")) << "any device's";
    EXPECT_EQ(onDevice.unfinished(), (std::set<std::string>{"T1"}));
    EXPECT_TRUE(onDevice.hasOpenDelivery("T1"));

    ProfileLedger fromServer;
    fromServer.setDevice("aa11");
    fromServer.read(form, true);
    EXPECT_TRUE(fromServer.open().empty()) << "the server holds what its copy has seen";
    EXPECT_EQ(fromServer.confirmed(), 2);
    EXPECT_FALSE(fromServer.hasOpenDelivery("T1"));
    EXPECT_TRUE(fromServer.isUnfinished("T1")) << "finished only by the store";
    fromServer.startRecording();
    fromServer.change(ProfileLedger::COINS, 1);
    EXPECT_EQ(fromServer.open().back().n, 3) << "numbers go on after the copy's";

    // A save lands with the first entry: it leaves the open list.
    EXPECT_TRUE(onDevice.confirm(1));
    EXPECT_FALSE(onDevice.confirm(1));
    ASSERT_EQ(onDevice.open().size(), 1u);
    EXPECT_EQ(onDevice.open()[0].n, 2);
    EXPECT_TRUE(onDevice.closeTransaction("T1"));
    EXPECT_FALSE(onDevice.closeTransaction("T1"));
    EXPECT_FALSE(onDevice.closeTransaction("T9")) << "another device's store finishes its own";
}

TEST(ProfileLedger, DamagedPartsOfACopyAreSkippedAndSaid) {
    struct Case {
        const char* ledger;
        size_t open;
        const char* said; // "" when nothing is wrong
    };
    const Case cases[] = {
        {"null", 0, ""},
        {"[1]", 0, "not an object"},
        {R"({"seen":{"aa11":"x"}})", 0, "\"seen\" of aa11 is not a count"},
        {R"({"open":{"aa11":{"n":1}}})", 0, "not a list"},
        {R"({"open":{"aa11":[{"n":1,"d":{"cash":"lots"}},{"n":2,"d":{"cash":1}}]}})", 1, "an open entry is damaged"},
        {R"({"open":{"aa11":[{"n":0}]}})", 0, "an open entry is damaged"},
        {R"({"open":{"aa11":[{"n":3},{"n":2}]}})", 1, "out of order"},
        {R"({"open":{"aa11":[{"n":1,"money":-4}]}})", 0, "an open entry is damaged"},
        {R"({"unfinished":{"aa11":"T1"}})", 0, "\"unfinished\" of aa11 is not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledger);
        std::vector<std::string> said;
        ProfileLedger l;
        l.setDevice("aa11");
        l.read(Json::parse(c.ledger), false, [&](const std::string& s) { said.push_back(s); });
        EXPECT_EQ(l.open().size(), c.open);
        if (std::string(c.said).empty()) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_FALSE(said.empty());
            EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        }
    }
}

// The server's copy won a conflict; this device's open entries are applied to it, each once.
TEST(ProfileLedger, ReplayAppliesWhatTheCopyHasNotSeenUnderEachEntrysCondition) {
    ProfileLedger mine = ledgerOf("aa11");
    mine.change(ProfileLedger::BONUS_COINS, 50); // 1: seen by the copy already
    {
        auto op = mine.begin(); // 2: a delivery the copy holds (credited there before)
        op.delivery("T1#0", 1.99);
        mine.change(ProfileLedger::CASH, 10);
    }
    {
        auto op = mine.begin(); // 3: a delivery the copy lacks
        op.delivery("T2#0", 0.99);
        mine.change(ProfileLedger::CASH, 25);
    }
    {
        auto op = mine.begin(); // 4: level 1 to 3 stars; the copy has 3 already
        op.starBonus(1, 3);
        mine.change(ProfileLedger::BONUS_COINS, 150);
    }
    {
        auto op = mine.begin(); // 5 and 6: level 2 to 1, then 2 stars; the copy has 1
        op.starBonus(2, 1);
        mine.change(ProfileLedger::BONUS_COINS, 50);
    }
    {
        auto op = mine.begin();
        op.starBonus(2, 2);
        mine.change(ProfileLedger::BONUS_COINS, 100);
    }
    {
        auto op = mine.begin(); // 7: the first social login; the copy had it
        op.firstLogin();
        mine.change(ProfileLedger::BONUS_CASH, 12);
    }
    {
        auto op = mine.begin(); // 8: a spend of 8 coins, the paid part first
        mine.change(ProfileLedger::COINS, -5);
        mine.change(ProfileLedger::BONUS_COINS, -3);
    }
    mine.change(ProfileLedger::ENERGY, -3); // 9
    mine.change("ExtraBubbles", 3);         // 10

    Copy copy;
    copy.counters = {{ProfileLedger::COINS, 2}, {ProfileLedger::BONUS_COINS, 400}, {ProfileLedger::ENERGY, 15}};
    copy.stars = {{1, 3}, {2, 1}};
    copy.deliveries = {"T1#0"};
    copy.firstLogin = true;

    ProfileLedger rebuilt;
    rebuilt.setDevice("aa11");
    rebuilt.read(Json::parse(R"({"seen":{"aa11":1,"bb22":4}})"), true);
    EXPECT_EQ(rebuilt.replay(mine, copy.target()), 5u);
    EXPECT_EQ(copy.counters[ProfileLedger::CASH], 25) << "T2 only";
    EXPECT_EQ(copy.deliveries, (std::vector<std::string>{"T1#0", "T2#0"}));
    EXPECT_DOUBLE_EQ(copy.money, 0.99);
    EXPECT_EQ(copy.counters[ProfileLedger::BONUS_CASH], 0) << "the reward is the copy's already";
    // 400 + 100 (level 2 to 2 stars) - 3 (the copy's 2 paid coins cover 2 of the 5)
    EXPECT_EQ(copy.counters[ProfileLedger::COINS], 0);
    EXPECT_EQ(copy.counters[ProfileLedger::BONUS_COINS], 400 + 100 - 3 - 3);
    EXPECT_EQ(copy.counters[ProfileLedger::ENERGY], 12);
    EXPECT_EQ(copy.counters["ExtraBubbles"], 3);
    EXPECT_TRUE(copy.reports.empty());
    // They stay open until a save of the copy lands; the copy has seen them now.
    EXPECT_EQ(rebuilt.open().size(), 9u);
    EXPECT_EQ(rebuilt.seen("aa11"), 10);
    EXPECT_EQ(rebuilt.seen("bb22"), 4);
    // Applied again on a copy that has seen them all: nothing.
    Copy later = copy;
    ProfileLedger again;
    again.setDevice("aa11");
    again.read(rebuilt.toJson(), true);
    EXPECT_EQ(again.replay(rebuilt, later.target()), 0u);
    EXPECT_EQ(later.counters, copy.counters);
}

TEST(ProfileLedger, AReplayedSpendTheCopyCannotPayTakesItToZeroAndSaysSo) {
    ProfileLedger mine = ledgerOf("aa11");
    mine.change(ProfileLedger::CASH, -30);
    Copy copy;
    copy.counters = {{ProfileLedger::CASH, 10}, {ProfileLedger::BONUS_CASH, 5}};
    ProfileLedger rebuilt;
    rebuilt.setDevice("aa11");
    rebuilt.replay(mine, copy.target());
    EXPECT_EQ(copy.counters[ProfileLedger::CASH], 0);
    EXPECT_EQ(copy.counters[ProfileLedger::BONUS_CASH], 0);
    ASSERT_EQ(copy.reports.size(), 1u);
    EXPECT_NE(copy.reports[0].find("spends 15 cash more than the copy holds"), std::string::npos) << copy.reports[0];
}

} // namespace
