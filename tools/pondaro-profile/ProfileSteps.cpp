// The player profile's steps: wallet, levels, energy, slot machine, time, and the in-memory
// blob store's answers (a copy from another device, a conflict, a lost answer, no connection).
#include <iostream>

#include "Runner.h"
#include "ScriptedLoginSdk.h"
#include "engine/GlobalEngine.h"
#include "engine/model/MemoryStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StatsManager.h"
#include "manager/login/LoginStateManager.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ScriptedNativeExtension.h"
#include "qdk/Qdk.h"

using namespace pondaro;

namespace profiletool {

namespace {

// Returns true for cash and false for coins. There is no return after s.fail, so the function
// relies on s.fail not coming back.
bool isCash(const Step& s, const std::string& word) {
    if (word == "cash") return true;
    if (word == "coins") return false;
    s.fail("\"" + word + "\" is neither cash nor coins");
}

// In-memory runs only: the analytics calls and reminders the scripted SDK took.
size_t nativeCalls(Runner& r, const std::string& name) {
    // Counts over the whole run, not since the last step. A caller that wants the new ones has to
    // remember the earlier count.
    size_t n = 0;
    for (const auto& c : r.scriptedSdk().calls) n += c.name == name;
    return n;
}

// Turns each analytics call into one line. Calls under another name or without a text as first
// argument are left out.
std::vector<std::string> trackCalls(Runner& r) {
    std::vector<std::string> out;
    for (const auto& c : r.scriptedSdk().calls) {
        if (c.name != qdk::Qdk::NATIVE || c.args.empty() || !c.args[0].is_string()) continue;
        std::string line = c.args[0].get<std::string>();
        // Texts are added without quotes and everything else as JSON, so the arguments "level", 3
        // and "won" become the line "level 3 won".
        for (size_t i = 1; i < c.args.size(); ++i)
            line += " " + (c.args[i].is_string() ? c.args[i].get<std::string>() : c.args[i].dump());
        out.push_back(line);
    }
    return out;
}

void spin(Runner& r, const Step& s) {
    auto& slot = *GlobalValue::slotMachineManager;
    // As the slot machine's screen: the stamp, the price and the prizes in one save.
    auto batch = r.ppm().batchSaves();
    // Checked before anything is paid or stamped, so an unknown kind leaves the profile as it was.
    const std::string& kind = s.w[1];
    if (kind != SlotMachineManager::NORMAL_SPIN_FREE && kind != SlotMachineManager::NORMAL_SPIN_PAY &&
        kind != SlotMachineManager::MEGA_SPIN_PAY)
        s.fail("the spin kinds are NormalSpinFreeSpin, NormalSpinPaySpin, MegaSpinPaySpin");
    // A free spin is paid for with its time stamp, the other kinds with cash. Both happen before
    // the draw, so a spin that wins nothing still uses up the free spin or the price.
    if (kind == SlotMachineManager::NORMAL_SPIN_FREE) {
        if (!slot.freeSpinAvailable()) {
            r.setNote("no free spin");
            return;
        }
        r.ppm().setLastSlotTime(EnergyManager::nowSeconds());
    } else {
        double cost = kind == SlotMachineManager::MEGA_SPIN_PAY ? slot.getMegaSpinCost() : slot.getNormalSpinCost();
        if (!r.ppm().spendCashIfPossible(cost, "slots")) {
            r.setNote("not enough cash");
            return;
        }
    }
    // With a third word the draw uses that number, which lets a script choose the outcome. Without
    // it the machine draws by itself. A null row means that nothing was won, which is a normal
    // result and not a failure.
    nlohmann::json row = s.w.size() == 3 ? slot.spinWith(kind, parseNumber(s.w[2], s.where)) : slot.spin(kind);
    if (row.is_null()) {
        r.setNote("no win");
        return;
    }
    // The multiple applies to all three prizes of a mega spin. The other kinds pay the row as it
    // stands.
    int times = kind == SlotMachineManager::MEGA_SPIN_PAY ? SlotMachineManager::MEGA_SPIN_REWARD_MULTIPLE : 1;
    // A prize that the row lacks, or that is not a number, counts as 0, so a row may name just one
    // of the three.
    auto amount = [&](const char* key) {
        return row.contains(key) && row[key].is_number() ? row[key].get<double>() * times : 0.0;
    };
    double coins = amount("Coin");
    // The multiplied amount is cut to a whole number here, because energy is counted in whole
    // units.
    int energy = int(amount("Energy"));
    // Energy that doesn't fit under the maximum is paid out in coins. With room for 2 and a win of
    // 5, the energy becomes 2 and 3 * ENERGY_TO_COINS is added to the coins. This has to happen
    // before spinReward, which is given the final amounts.
    int room = GlobalValue::MAX_ENERGY - GlobalValue::energyManager->myEnergy();
    if (energy > room) {
        coins += double(energy - room) * SlotMachineManager::ENERGY_TO_COINS;
        energy = room;
    }
    r.ppm().spinReward(amount("Cash"), coins, energy);
    r.setNote("won row " + row["Id"].dump());
}

// Runs the game's whole login and waits for it, so the steps after it find a finished profile.
void memoryLogin(Runner& r, const Step& s) {
    s.argc(3);
    if (s.w[1] != SNManager::MODE_SN && s.w[1] != SNManager::MODE_ANONYMOUS)
        s.fail("the mode is 1 (social network) or 24 (anonymous)");
    // The endpoint answers with this reply, so a malformed one is reported here and not as a login
    // that fails for no clear reason.
    if (!r.options().reply.is_object()) s.fail("the login reply is not a JSON object");
    // The game's login workflow; the SDK names QID as the player and the login endpoint answers
    // with the login reply.
    r.loginSdk().setPlayer(s.w[2]);
    // Is -1 while the login is running, 1 after success and 0 after failure. It is shared with
    // both callbacks, so it stays alive should one of them be called after this function has been
    // left.
    auto outcome = std::make_shared<int>(-1);
    GlobalValue::snManager->connectToSN(
        s.w[1], [outcome] { *outcome = 1; }, [outcome] { *outcome = 0; }, false, false);
    // Success alone is not enough to go on: the profile must have been built too. A failure ends
    // the wait at once, which is why both conditions are tested again below.
    r.loop().runUntil([&] { return *outcome == 0 || (*outcome == 1 && r.built()); });
    if (*outcome != 1 || !r.built())
        s.fail("the login did not complete: " + GlobalValue::snManager->loginStateManager().dumpCurrentState());
}

} // namespace

// Declared outside the unnamed namespace on purpose: inside it the name would be local to this
// file and would not link with the definition.
void addServerLogin(Runner& r, const Step& s); // ServerSteps.cpp

// Registers the steps, the values for "expect" and the printouts with the runner. The lambdas run
// later, when a script uses them, so nothing here needs a profile yet.
void addProfileSteps(Runner& r) {
    r.addStep("login", [](Runner& r, const Step& s) {
        if (r.onServer())
            addServerLogin(r, s);
        else
            memoryLogin(r, s);
    });
    r.addStep("server", [](Runner& r, const Step& s) {
        // The store written to below exists for runs in memory, so this comes before any use of
        // it.
        r.needMemory(s);
        // A missing QID becomes an empty text here, so that reading the word can't go past the end
        // of the list.
        std::string qid = s.w.size() > 1 ? s.w[1] : "";
        Json blob = parseJson(s.rest(2), s.where);
        if (qid.empty() || !blob.is_object()) s.fail("server QID {blob}");
        r.memoryStore().storeCopy(qid, "mobileuser", blob);
    });
    // One lambda serves both "grant" and "spend" and tells them apart by the step's first word.
    // The form is "grant cash|coins AMOUNT WORD", where the last word is handed to the manager
    // with the amount.
    auto grantOrSpend = [](Runner& r, const Step& s) {
        s.argc(4);
        r.needProfile(s);
        bool cash = isCash(s, s.w[1]);
        double n = parseNumber(s.w[2], s.where);
        auto& p = r.ppm();
        bool ok = s.w[0] == "grant" ? (cash ? p.grantCash(n, s.w[3]) : p.grantCoins(n, s.w[3]))
                                    : (cash ? p.spendCashIfPossible(n, s.w[3]) : p.spendCoinIfPossible(n, s.w[3]));
        // A refusal is put in the note and doesn't fail the step, so a script can test for it with
        // "expect note".
        r.setNote(ok ? "done" : "refused");
    };
    r.addStep("grant", grantOrSpend);
    r.addStep("spend", grantOrSpend);
    r.addStep("buy", [](Runner& r, const Step& s) {
        s.argc(5);
        r.needProfile(s);
        bool cash = isCash(s, s.w[1]);
        // The delivery is named by a text and a number, the last two words of the step. Both go to
        // the manager together with the amount, and the manager's answer decides between
        // "delivered" and "refused".
        DeliveryId id{s.w[3], int(parseInt(s.w[4], s.where))};
        double n = parseNumber(s.w[2], s.where);
        bool ok = cash ? r.ppm().buyCash(n, id) : r.ppm().buyCoins(n, id);
        r.setNote(ok ? "delivered" : "refused");
    });
    r.addStep("win", [](Runner& r, const Step& s) {
        s.argc(5);
        r.needProfile(s);
        // Region and level count from 1 as in the script, while the vectors count from 0. "win 2 3
        // ..." therefore means map[1] and its levelVect[2].
        int rg = int(parseInt(s.w[1], s.where)), l = int(parseInt(s.w[2], s.where));
        const auto& map = r.ppm().myRegionData();
        // The tests for less than 1 come before the casts to size_t, which would turn a negative
        // number into a huge one. The region is checked before its levels are looked at, so the
        // index is within range there.
        if (rg < 1 || size_t(rg) > map.size() || l < 1 || size_t(l) > map[size_t(rg) - 1]->levelVect.size())
            s.fail("the map has no level " + s.w[1] + "/" + s.w[2]);
        // The call to onWinGame gets two numbers and no level, so the level that was won has to be
        // selected in the session first. The selection stays in place after the step.
        MenuSession::get().selectRegionObj = map[size_t(rg) - 1];
        MenuSession::get().selectLevelObj = map[size_t(rg) - 1]->levelVect[size_t(l) - 1];
        r.ppm().onWinGame(int(parseInt(s.w[3], s.where)), int(parseInt(s.w[4], s.where)));
    });
    r.addStep("play", [](Runner& r, const Step& s) {
        s.argc(1);
        r.needProfile(s);
        // Running out of energy is noted and doesn't fail the step, so a script can play until the
        // note changes.
        r.setNote(GlobalValue::energyManager->startLevel() ? "started" : "out of energy");
    });
    // The number of words is part of each test, so "energy spend" without a number ends in the
    // usage failure and not in a read past the last word. Of the four forms just "spend" leaves a
    // note of its own.
    r.addStep("energy", [](Runner& r, const Step& s) {
        const char* usage = "energy spend N | buy N | friend | won";
        if (s.w.size() < 2) s.fail(usage);
        r.needProfile(s);
        auto& em = *GlobalValue::energyManager;
        if (s.w[1] == "spend" && s.w.size() == 3)
            r.setNote(em.spendEnergy(int(parseInt(s.w[2], s.where))) ? "done" : "refused");
        else if (s.w[1] == "buy" && s.w.size() == 3)
            em.energyPurchased(int(parseInt(s.w[2], s.where)));
        else if (s.w[1] == "friend" && s.w.size() == 2)
            em.receiveFriendEnergy();
        else if (s.w[1] == "won" && s.w.size() == 2)
            em.levelWon();
        else
            s.fail(usage);
    });
    // A change of one power-up's stock, by its price-table name (the stock stays at 0 or more).
    r.addStep("powerup", [](Runner& r, const Step& s) {
        s.argc(3);
        r.needProfile(s);
        auto& p = r.ppm();
        // The change may be negative, which takes from the stock instead of adding to it.
        const int change = int(parseInt(s.w[2], s.where));
        if (s.w[1] == "extra_bubbles")
            p.updatePowerupExtraBubbles(change);
        else if (s.w[1] == "add_friends")
            p.updatePowerupAddFriends(change);
        else if (s.w[1] == "extended_guide")
            p.updatePowerupExtendedGuide(change);
        else if (s.w[1] == "scroll_peak")
            p.updatePowerupScrollPeak(change);
        else
            s.fail("powerup extra_bubbles|add_friends|extended_guide|scroll_peak N");
    });
    // The intro's buy button of a power-up slot: the price in coins or cash, then the pack (6
    // friend bubbles, 3 of the others), in one go as the intro does it.
    r.addStep("booster", [](Runner& r, const Step& s) {
        s.argc(4);
        r.needProfile(s);
        auto& p = r.ppm();
        const std::string& name = s.w[1];
        // The name is checked before the price is taken, so a mistyped one costs the player
        // nothing.
        if (name != "extra_bubbles" && name != "add_friends" && name != "extended_guide" && name != "scroll_peak")
            s.fail("booster extra_bubbles|add_friends|extended_guide|scroll_peak coins|cash PRICE");
        if (s.w[2] != "coins" && s.w[2] != "cash") s.fail("the price is in coins or cash");
        const double price = parseNumber(s.w[3], s.where);
        const bool paid = s.w[2] == "coins" ? p.spendCoinIfPossible(price, "intro_dialog", name)
                                            : p.spendCashIfPossible(price, "intro_dialog", name);
        // Without the payment no pack is added. The step ends with a note and doesn't fail.
        if (!paid) {
            r.setNote("not enough " + s.w[2]);
            return;
        }
        if (name == "add_friends")
            p.updatePowerupAddFriends(6);
        else if (name == "extra_bubbles")
            p.updatePowerupExtraBubbles(3);
        else if (name == "extended_guide")
            p.updatePowerupExtendedGuide(3);
        else
            p.updatePowerupScrollPeak(3);
        r.setNote("bought");
    });
    r.addStep("spin", [](Runner& r, const Step& s) {
        // The kind itself is checked in spin, which also reads the optional number.
        if (s.w.size() < 2 || s.w.size() > 3) s.fail("spin KIND [R]");
        r.needProfile(s);
        spin(r, s);
    });
    r.addStep("friends", [](Runner& r, const Step& s) {
        r.needProfile(s);
        // The whole rest of the step is one JSON object with the friends' qids as keys. An array
        // or a plain value is turned down.
        Json friends = parseJson(s.rest(1), s.where);
        if (!friends.is_object()) s.fail("friends {qid: friend}");
        r.ppm().setPlayerSNFriend(friends);
    });
    // This step and "deactivate" go through the platform's own events, so the game's listeners run
    // as they would on a device. Neither asks for a profile, so a script may use them before the
    // login.
    r.addStep("activate", [](Runner&, const Step&) { platform::AppEvents::instance().activate(); });
    r.addStep("deactivate", [](Runner&, const Step&) { platform::AppEvents::instance().deactivate(); });
    r.addStep("advance", [](Runner& r, const Step& s) {
        s.argc(2);
        int64_t ms = parseDuration(s.w[1], s.where);
        // Zero is allowed. A negative duration is refused here because "clock" is the step for
        // moving the wall clock back.
        if (ms < 0) s.fail("time only moves forward; use \"clock\" to set the wall clock back");
        r.advance(ms);
    });
    r.addStep("clock", [](Runner& r, const Step& s) {
        // "clock at SECONDS": the wall clock set to that epoch time (a headless game's own start).
        if (s.w.size() == 3 && s.w[1] == "at") {
            const int64_t at = parseInt(s.w[2], s.where);
            // The upper limit also keeps the multiplication below well inside 64 bits: 32503680000
            // * 1000 is about 3.3e13.
            if (at < 0 || at > 32503680000LL) s.fail("clock at SECONDS: an epoch time in seconds, up to the year 3000");
            // moveWallClock takes a distance and not a time, so the origin is subtracted. With an
            // origin of 1000000 ms, "clock at 1500" moves by 1500000 - 1000000 = 500000 ms.
            r.moveWallClock(at * 1000 - r.wallOrigin());
            return;
        }
        s.argc(2);
        // Here the duration is already the distance to move, and it may be negative.
        r.moveWallClock(parseDuration(s.w[1], s.where));
    });
    r.addStep("conflict", [](Runner& r, const Step& s) {
        r.needMemory(s);
        // The changes are optional. Without them the next save is still answered with a conflict,
        // but the stored copy stays as it is.
        Json changes = s.w.size() > 1 ? parseJson(s.rest(1), s.where) : Json::object();
        if (!changes.is_object()) s.fail("conflict [{changes}]");
        // The lambda runs at the next save, after this step has ended, so it keeps its own copy of
        // the changes. They replace top-level keys whole: {"a":1,"b":2} with the change {"b":3}
        // becomes {"a":1,"b":3}. What the game sent is not used.
        r.memoryStore().answerNextSaveWith409([changes](Json& stored, const Json&) {
            for (auto it = changes.begin(); it != changes.end(); ++it) stored[it.key()] = it.value();
        });
    });
    r.addStep("lost", [](Runner& r, const Step& s) {
        r.needMemory(s);
        // The save is stored as it was sent and yet answered with a 409. The game is thus told of
        // a conflict with a copy that equals its own.
        r.memoryStore().answerNextSaveWith409([](Json& stored, const Json& sent) { stored = sent; });
    });
    r.addStep("offline", [](Runner& r, const Step& s) {
        r.needMemory(s);
        // Like the two steps before it, this arranges the answer to the next save and sends
        // nothing by itself.
        r.memoryStore().answerNextSaveWithCode1();
    });
    r.addStep("seed", [](Runner&, const Step& s) {
        s.argc(2);
        // The number is cast to unsigned, so a negative seed is accepted and becomes a large one.
        platform::Random::seed(uint64_t(parseInt(s.w[1], s.where)));
    });

    // The values of "expect".
    auto info = [](Runner& r, const Step& s) -> PlayerInfo& {
        // Fails the step when there is no profile, so the values below may use the reference
        // without a test. The info is fetched anew on each call, since a later login may build
        // another one.
        r.needProfile(s);
        return *r.ppm().playerInfo();
    };
    r.addValue("cash", [info](Runner& r, const Step& s) -> Json { return info(r, s).myCash(); });
    r.addValue("bonusCash", [info](Runner& r, const Step& s) -> Json { return info(r, s).myBonusCash(); });
    r.addValue("coins", [info](Runner& r, const Step& s) -> Json { return info(r, s).myCoins(); });
    r.addValue("bonusCoins", [info](Runner& r, const Step& s) -> Json { return info(r, s).myBonusCoins(); });
    r.addValue("energy", [info](Runner& r, const Step& s) -> Json { return info(r, s).myEnergy(); });
    // Wraps a function so that the profile is checked before it runs. It takes a plain function
    // pointer, so the lambdas passed to it must not capture anything.
    auto profiled = [](Json (*fn)(Runner&)) {
        return [fn](Runner& r, const Step& s) -> Json {
            r.needProfile(s);
            return fn(r);
        };
    };
    // Asks the player manager, whereas "cash" and "bonusCash" above read their separate parts from
    // the player info.
    r.addValue("totalCash", profiled([](Runner& r) -> Json { return r.ppm().myCash(); }));
    r.addValue("totalCoins", profiled([](Runner& r) -> Json { return r.ppm().myCoins(); }));
    r.addValue("unlockRegion", profiled([](Runner& r) -> Json { return r.ppm().unlockRegionIndex(); }));
    r.addValue("maxLevel", profiled([](Runner& r) -> Json { return r.ppm().maxUnlockedLevelName(); }));
    // Adds up the star counts kept by the regions. The printed map line adds up the levels' own
    // stars instead, so the two figures come from different fields.
    r.addValue("stars", profiled([](Runner& r) -> Json {
                   int stars = 0;
                   for (const auto& region : r.ppm().myRegionData()) stars += region->regionStarNum;
                   return stars;
               }));
    // The names after "stock." are written as in the printed "stocks" line, not as in the
    // "powerup" step: "powerup add_friends 2" is checked with "stock.AddFriends".
    r.addField("stock.", [](Runner& r, const std::string& name, const Step& s) -> Json {
        r.needProfile(s);
        const auto& info = *r.ppm().playerInfo();
        if (name == "AddFriends") return info.myPowerupAddFriends();
        if (name == "ExtendedGuide") return info.myPowerupExtendedGuide();
        if (name == "ExtraBubbles") return info.myPowerupExtraBubbles();
        if (name == "ScrollPeak") return info.myPowerupScrollPeak();
        s.fail("the stocks are AddFriends, ExtendedGuide, ExtraBubbles, ScrollPeak");
    });
    r.addValue("freeSpin",
               profiled([](Runner&) -> Json { return GlobalValue::slotMachineManager->freeSpinAvailable(); }));
    r.addValue("refillStart", profiled([](Runner& r) -> Json { return r.ppm().refillEnergyStartTime(); }));
    r.addValue("timer", profiled([](Runner&) -> Json { return GlobalValue::energyManager->timerRunning(); }));
    r.addValue("lastSlotTime", profiled([](Runner& r) -> Json { return r.ppm().lastSlotTime(); }));
    // Read without asking for a profile, so a script can expect it before any login.
    r.addValue("hasLoggedSN", [](Runner&, const Step&) -> Json { return GlobalValue::hasLoggedSN; });
    r.addValue("note", [](Runner& r, const Step&) -> Json { return r.note(); });
    // Counts the records still waiting in the game's queue, of any kind. "sent" counts the calls
    // that have reached the scripted SDK.
    r.addValue("queue", [](Runner&, const Step&) -> Json { return StatsManager::queue().size(); });
    r.addValue("sent", [](Runner& r, const Step& s) -> Json {
        r.needMemory(s);
        return trackCalls(r).size();
    });
    // Counts all reminders handed over during the run, including those that an earlier step has
    // already printed.
    r.addValue("reminders", [](Runner& r, const Step& s) -> Json {
        r.needMemory(s);
        return nativeCalls(r, "localnotifications_queueLocalNotification");
    });
    r.addValue("saves", [](Runner& r, const Step& s) -> Json {
        r.needMemory(s);
        return r.memoryStore().savesStored();
    });
    // Looks in the saved copy and not in the live profile, so a change that has not been saved yet
    // doesn't show here.
    r.addField("stored.",
               [](Runner& r, const std::string& field, const Step&) -> Json { return fieldAt(r.serverCopy(), field); });

    // What each step prints.
    r.addPrint([](Runner& r, std::ostream& out) {
        // Printing also happens before a login, so the missing profile is a line of output here
        // and not a failure.
        if (r.built()) {
            auto& p = r.ppm();
            auto& info = *p.playerInfo();
            out << "wallet: cash " << info.myCash() << "+" << info.myBonusCash() << " coins " << info.myCoins() << "+"
                << info.myBonusCoins() << "\n";
            auto& em = *GlobalValue::energyManager;
            out << "energy: " << em.myEnergy() << " (refill start " << p.refillEnergyStartTime() << ", timer "
                << (em.timerRunning() ? "on" : "off") << ", cost " << em.energyRefillAmount() << ", period "
                << em.energyRefillPeriod() << " s)\n";
            out << "stocks: AddFriends " << p.myPowerupAddFriends() << " ExtendedGuide " << p.myPowerupExtendedGuide()
                << " ExtraBubbles " << p.myPowerupExtraBubbles() << " ScrollPeak " << p.myPowerupScrollPeak() << "\n";
            // Counted level by level over all regions: a level that is not locked adds 1 to open,
            // and its stars are added whether it is locked or not.
            int open = 0, stars = 0;
            for (const auto& rg : p.myRegionData())
                for (const auto& l : rg->levelVect) {
                    open += !l->locked;
                    stars += l->starNum;
                }
            out << "map: " << p.myRegionData().size() << " regions, highest unlocked region " << p.unlockRegionIndex()
                << ", highest level " << p.maxUnlockedLevelName() << ", " << open << " levels open, " << stars
                << " stars\n";
        } else {
            out << "profile: none\n";
        }
        // Printed with or without a profile, as a copy may be in the store before the player logs
        // in.
        Json saved = r.serverCopy();
        out << "saved: " << (saved.is_null() ? std::string("none") : saved.dump()) << "\n";
    });
    // The analytics calls and reminders since the step before (in memory: the scripted SDK).
    auto printed = std::make_shared<std::pair<size_t, size_t>>(0, 0);
    r.addPrint([printed](Runner& r, std::ostream& out) {
        // The lists below come from the scripted SDK, so a server run has nothing to print here.
        if (r.onServer()) return;
        auto calls = trackCalls(r);
        // Starts behind the lines already shown. With 4 printed before and 6 recorded now, the
        // ones at index 4 and 5 come out.
        for (size_t i = printed->first; i < calls.size(); ++i) out << "analytics: " << calls[i] << "\n";
        printed->first = calls.size();
        size_t reminders = nativeCalls(r, "localnotifications_queueLocalNotification");
        // Prints the growth and not the total: from 2 to 5 it says 3. Nothing is printed when no
        // reminder was added.
        if (reminders != printed->second) out << "reminders scheduled: " << reminders - printed->second << "\n";
        printed->second = reminders;
    });
}

} // namespace profiletool
