/*
 * Checks the slot machine: which payout row a random number wins, what spins cost, when the daily
 * free spin is due and which reminder is queued at deactivation. Most draw tests load a small
 * payout table and pass the random number in, so the winning row is known beforehand. The free
 * spin tests set the last spin time against the test clock. The last test compares the shipped
 * table with the sample login reply.
 */
#include "manager/player/PlayerTestSupport.h"

#include <fstream>
#include <sstream>

#include "platform/AppEvents.h"
#include "platform/Random.h"

using namespace pondaro;
using playertest::blobWith;

namespace {

class SlotMachineTest : public playertest::PlayerTest {
protected:
    SlotMachineManager& slot() { return *GlobalValue::slotMachineManager; }
    void table(nlohmann::json payout, nlohmann::json extra = nlohmann::json::object()) {
        extra["payout"] = std::move(payout);
        config->loadVirtualFile(ConfigManager::SLOT_MACHINE_CONFIG, extra);
    }
    static nlohmann::json row(int id, nlohmann::json rate) {
        nlohmann::json r = {{"Id", id}, {"State", "win"}};
        // A null rate leaves the column out, which makes a row with a missing probability.
        if (!rate.is_null()) r[SlotMachineManager::NORMAL_SPIN_PAY] = rate;
        return r;
    }
    int drawn(double r) {
        auto won = slot().spinWith(SlotMachineManager::NORMAL_SPIN_PAY, r);
        return won.is_null() ? 0 : won["Id"].get<int>();
    }
};

TEST_F(SlotMachineTest, EachRowWinsWithItsOwnProbabilitySmallestFirst) {
    start();
    table({row(1, 0.3), row(2, 0.1)});
    struct Case {
        double r;
        int id;
    };
    // The rates are stacked from the smallest up: row 2 wins below 0.1, row 1 from 0.1 to below
    // 0.4, and the rest loses. A number on a boundary belongs to the range above it, so 0.1 gives
    // row 1 and 0.4 gives nothing.
    const Case cases[] = {{0.0, 2}, {0.0999, 2}, {0.1, 1}, {0.3999, 1}, {0.4, 0}, {0.99, 0}};
    for (const auto& c : cases) EXPECT_EQ(drawn(c.r), c.id) << c.r;
    // Equal rates keep their table order: the later row sits lower.
    table({row(1, 0.2), row(2, 0.2), row(3, 0.0)});
    EXPECT_EQ(drawn(0.1), 2);
    EXPECT_EQ(drawn(0.3), 1);
    // Row 3 has a range of no width, so even 0.0 falls to row 2.
    EXPECT_EQ(drawn(0.0), 2);
}

TEST_F(SlotMachineTest, AMissingNegativeOrNonFiniteProbabilityCountsAsZero) {
    start();
    table({row(1, 0.3), row(2, nullptr), row(3, -0.5), row(4, "0.2"), row(5, 0.1)});
    EXPECT_EQ(drawn(0.05), 5);
    EXPECT_EQ(drawn(0.35), 1);
    // Were the string read as 0.2, the ranges would reach 0.6 and this number would win row 1.
    EXPECT_EQ(drawn(0.45), 0);
    EXPECT_TRUE(capture->has("Slot-machine row 2 has no usable NormalSpinPaySpin probability"));
    for (int r : {2, 3, 4}) EXPECT_TRUE(capture->has("row " + std::to_string(r) + " has no usable")) << r;
}

TEST_F(SlotMachineTest, TheDrawUsesTheMetaStream) {
    start();
    // Rates that add up to 1 leave no losing range, so spin returns a row whose Id can be read in
    // both loops.
    table({row(1, 0.5), row(2, 0.5)});
    platform::Random::seed(7);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(slot().spin(SlotMachineManager::NORMAL_SPIN_PAY)["Id"].get<int>());
    platform::Random::seed(7);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slot().spin(SlotMachineManager::NORMAL_SPIN_PAY)["Id"].get<int>(), first[size_t(i)]);
}

TEST_F(SlotMachineTest, CostsAndCallOut) {
    start();
    EXPECT_EQ(slot().getNormalSpinCost(), 10);
    EXPECT_EQ(slot().getMegaSpinCost(), 30);
    EXPECT_EQ(slot().getCalloutMessage(), "Win $25,000 pondaro cash!");
    // Empty braces make the payout null, so there is no row 0 to return; the empty message gives
    // the same text as before.
    table({}, {{"calloutMessage", ""}, {"normalSpinCost", 12}, {"megaSpinCost", 40}});
    EXPECT_EQ(slot().getCalloutMessage(), "Win $25,000 pondaro cash!");
    EXPECT_EQ(slot().getNormalSpinCost(), 12);
    EXPECT_EQ(slot().getMegaSpinCost(), 40);
    EXPECT_TRUE(slot().returnObjByIndex(0).is_null());
}

TEST_F(SlotMachineTest, TheDailyFreeSpin) {
    start();
    login("1", "100", blobWith({}));
    int64_t now = nowSeconds();
    struct Case {
        int64_t last;
        bool available;
    };
    // The wait must exceed a day: 86400 seconds are not enough, 86401 are. -1 means that no spin
    // was made yet.
    const Case cases[] = {{-1, true}, {now - 86400, false}, {now - 86401, true}, {now - 10, false}};
    for (const auto& c : cases) {
        ppm().setLastSlotTime(c.last);
        EXPECT_EQ(slot().freeSpinAvailable(), c.available) << c.last;
    }
}

TEST_F(SlotMachineTest, ASpinRecordedLaterThanTheClockGivesNoFreeSpin) {
    start();
    int64_t now = nowSeconds();
    login("1", "100", blobWith({{"lastSlotTime", now + 3600}}));
    EXPECT_FALSE(slot().freeSpinAvailable());
    EXPECT_EQ(ppm().lastSlotTime(), now);
    EXPECT_TRUE(capture->has("is later than now"));
    // Counted from now, to which the login moved the spin time, the wait is over. Counted from the
    // recorded time, 82801 seconds would have passed, too few for a free spin. The clock advances
    // in milliseconds.
    loop().advance(86401 * 1000LL);
    EXPECT_TRUE(slot().freeSpinAvailable());
}

TEST_F(SlotMachineTest, TheFreeSpinReminderAtDeactivation) {
    start();
    login("1", "100", blobWith({}));
    struct Case {
        int64_t ago; // -1: never spun
        bool scheduled;
    };
    // A spin 1000 seconds ago leaves 85400 seconds to wait, so a reminder is queued for then.
    // After 86400 seconds the reminder time would be now, and none is queued.
    const Case cases[] = {{1000, true}, {-1, false}, {86400, false}};
    for (const auto& c : cases) {
        native->calls.clear();
        int64_t now = nowSeconds();
        ppm().setLastSlotTime(c.ago < 0 ? -1 : now - c.ago);
        platform::AppEvents::instance().deactivate();
        std::vector<nlohmann::json> spins;
        for (const auto& call : calls("localnotifications_queueLocalNotification")) {
            auto m = nlohmann::json::parse(call.args.at(0).get<std::string>());
            if (m["contentText"] == LocalNotificationManager::CONTENT_CANSPIN) spins.push_back(m);
        }
        ASSERT_EQ(spins.size(), c.scheduled ? 1u : 0u) << c.ago;
        if (c.scheduled) {
            EXPECT_EQ(spins[0]["time"], double(now + 86400 - c.ago));
            EXPECT_EQ(spins[0]["userinfo"]["notifId"], "3");
        }
        // Back to active, so that the next round's deactivate is a real change of state.
        platform::AppEvents::instance().activate();
    }
}

// The table ships among the data files for reference; it must stay the one the server sends.
TEST_F(SlotMachineTest, TheShippedTableIsTheOneOfTheSampleLoginReply) {
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        // The last two arguments make the parser throw on malformed text, which includes the empty
        // text of an unreadable file, and skip comments in the JSON.
        return nlohmann::json::parse(s.str(), nullptr, true, true);
    };
    std::string root = std::string(PONDARO_TEST_DATA) + "/../..";
    auto shipped = read(root + "/content/data/SlotMachineConfig.json");
    auto reply = read(root + "/server/runtime_data.json");
    ASSERT_TRUE(reply["runtimeData"].contains("MOBILE_SLOT_MACHINE"));
    EXPECT_EQ(shipped, reply["runtimeData"]["MOBILE_SLOT_MACHINE"]);
    ASSERT_TRUE(shipped["payout"].is_array());
    EXPECT_EQ(shipped["payout"][0]["FirstReel"], SlotMachineManager::ICON_PURPLE_GRAPE);
}

} // namespace
