/*
 * Moves a guest's cash and coins to a social account in numbered steps that can be repeated after
 * an interruption. Settling fetches the guest's copy, normalises it, lets the plan decide what
 * moves, saves the copy if the plan asks for it, and only then answers with what may be credited.
 * A version conflict sends it back to the fetch. Confirming is a separate, later round that marks
 * the same move done. The plan and the reach are computed from their arguments alone, without any
 * storage access.
 */
#include "manager/login/AnonymousMerge.h"

#include <algorithm>

#include "engine/interfaces/IStorageHandler.h"
#include "engine/model/BaseModel.h"
#include "engine/models/MobileUserData.h"
#include "services/ServiceLocator.h"

namespace pondaro {

namespace {

using Json = nlohmann::ordered_json;

// Counts the first read too, so a version conflict is followed by at most two more.
constexpr int MAX_READS = 3;
constexpr int32_t VERSION_MISMATCH = 409;

// Reads an amount that cannot be negative or overflow: missing, non-numeric and negative values
// give 0, 12.9 gives 12, and anything above 2147483647 is cut to that.
int32_t intAt(const Json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return v > 0 ? static_cast<int32_t>(std::min(v, 2147483647.0)) : 0;
}

// Only a real JSON true counts; a number 1 or a text reads as false.
bool boolAt(const Json& record, const char* key) {
    if (!record.is_object()) return false;
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

std::string textAt(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::shared_ptr<IStorageHandler> handler() { return qdk::ServiceLocator::getInstance().getService<IStorageHandler>(); }

// The copy as the game's own saves write it: read by the blob record, written back by it. Null
// with the reason when it is no readable user blob.
Json normalised(const Json& copy, std::string& problem) {
    MobileUserData model(std::nullopt, std::nullopt);
    try {
        model.unserialize(copy);
    } catch (const BlobFormatError& e) {
        problem = std::string("the guest's copy is not a readable user blob: ") + e.what();
        // Becomes a JSON null, which the callers test for. A readable copy comes back as what the
        // record serializes.
        return nullptr;
    }
    return model.serialize();
}

// The state of one settle call, shared by its storage callbacks so that it outlives the call
// itself and carries the read count over the retries.
struct Settling {
    std::shared_ptr<OtherAccount> guest;
    std::string socialQid;
    int32_t applied = 0;
    std::vector<size_t> regionSizes;
    AnonymousMerge::Done done;
    int reads = 0;
};

// The callback is taken out before it runs, so a second finish finds none and the answer is given
// once. The explicit null is needed because a moved-from std::function has no specified content.
void finish(const std::shared_ptr<Settling>& s, AnonymousMerge::Outcome outcome) {
    auto done = std::move(s->done);
    s->done = nullptr;
    if (done) done(outcome);
}

void readAndSettle(const std::shared_ptr<Settling>& s) {
    auto h = handler();
    if (!h) {
        AnonymousMerge::Outcome o;
        o.problem = "no storage handler";
        finish(s, o);
        return;
    }
    ++s->reads;
    // The callback holds the handler, which keeps it alive for the answer and makes the save go
    // through the handler that did the read.
    h->fetchAccountBlob(
        s->guest, MobileUserData::BLOB_NAME,
        [s, h](int32_t code, const std::string& message, const Json& blob, const std::string& version) {
            AnonymousMerge::Outcome o;
            if (code != 0) {
                o.problem = "the guest's copy cannot be read: " + message;
                finish(s, o);
                return;
            }
            // A successful read with a null blob means the guest has no copy. The plan is then
            // empty, nothing is written, and the outcome still counts as read.
            Json copy = nullptr;
            if (!blob.is_null()) {
                copy = normalised(blob, o.problem);
                if (copy.is_null()) {
                    finish(s, o);
                    return;
                }
            }
            o.hasCopy = !copy.is_null();
            o.plan = AnonymousMerge::plan(copy, endsWith(version, "+dirty"), s->socialQid, s->applied);
            o.reach =
                AnonymousMerge::reachOf(copy.is_object() ? copy.value("levelsInfo", Json()) : Json(), s->regionSizes);
            if (!o.plan.write) {
                o.read = true;
                finish(s, o);
                return;
            }
            // The version from the read goes with the save, and a mismatch is answered with 409.
            // Nothing is reported as read until this save succeeds, because the copy must record
            // the move before the other account is credited.
            h->saveAccountBlob(s->guest, MobileUserData::BLOB_NAME, o.plan.copy, version,
                               [s, o](int32_t saved, const std::string& why, const std::string&) mutable {
                                   if (saved == 0) {
                                       o.read = true;
                                       finish(s, o);
                                       return;
                                   }
                                   // Another device of the guest saved meanwhile: its copy is the one to move.
                                   if (saved == VERSION_MISMATCH && s->reads < MAX_READS) {
                                       // Starts from a new fetch and a new plan, so the amounts
                                       // come from the newer copy and not from the one that lost.
                                       readAndSettle(s);
                                       return;
                                   }
                                   // Drops the planned amounts and number, so a caller that looks
                                   // at the plan after a failed save finds nothing to credit.
                                   o.plan = AnonymousMerge::Plan{};
                                   o.problem = "the guest's copy cannot be saved: " + why;
                                   finish(s, o);
                               });
        });
}

} // namespace

// Tries the cases in a fixed order: no copy, a move still open to another account, currency to
// take now, an earlier move to repeat, and a move that has landed but is not marked done. Without
// a "mergeOut" record the number reads as 0 and no move is open.
AnonymousMerge::Plan AnonymousMerge::plan(const Json& guestCopy, bool deviceOnly, const std::string& socialQid,
                                          int32_t applied) {
    Plan p;
    if (!guestCopy.is_object()) return p;
    p.copy = guestCopy;
    const Json out = guestCopy.value("mergeOut", Json());
    const bool open = out.is_object() && !boolAt(out, "done");
    const int32_t outSeq = intAt(out, "seq");
    // With move 4 open to this account, an applied number of 3 makes it pending, while 4 means it
    // has already landed.
    const bool mine = textAt(out, "to") == socialQid;
    // A move to this account that it has not applied yet is applied now (a kill came between).
    const bool pendingHere = open && mine && outSeq > applied;
    const int32_t cash = intAt(guestCopy, "cash"), coins = intAt(guestCopy, "coins");
    // Nothing is ever sent before the server holds the copy that says where it went.
    p.write = deviceOnly;
    if (open && !mine && (intAt(out, "cash") > 0 || intAt(out, "coins") > 0)) {
        // Another account's move is not known to have landed; the guest's currency waits for it.
        p.note = "a move to account " + textAt(out, "to") + " is not confirmed yet";
        // The sequence number stays 0, so nothing is credited, but a copy that only the device
        // holds is still written.
        return p;
    }
    if (cash > 0 || coins > 0) {
        // The number goes above both sides, so it is new to either. The new record replaces the
        // old one, so a pending amount must be folded in: with move 4 pending at 100 cash, applied
        // 3 and 20 cash in the copy, this makes move 5 with 120.
        p.seq = std::max(outSeq, applied) + 1;
        p.cash = cash + (pendingHere ? intAt(out, "cash") : 0);
        p.coins = coins + (pendingHere ? intAt(out, "coins") : 0);
        p.copy["cash"] = 0;
        p.copy["coins"] = 0;
        p.copy["mergeOut"] = {{"seq", p.seq}, {"to", socialQid}, {"cash", p.cash}, {"coins", p.coins}, {"done", false}};
        p.write = true;
        return p;
    }
    // Nothing new to take: the recorded move is repeated under its old number with its old
    // amounts, and the guest's copy does not change.
    if (pendingHere) {
        p.seq = outSeq;
        p.cash = intAt(out, "cash");
        p.coins = intAt(out, "coins");
    } else if (open && mine) {
        p.settledSeq = outSeq;
    }
    return p;
}

// Rebuilds the lock state of the whole map from the list, then reads the highest open region and
// its last unlocked level. On regions of three levels, three unlocked entries give region 0, level
// 2 when the last has no star, and region 1, level 0 when it has one.
AnonymousMerge::Reach AnonymousMerge::reachOf(const Json& levelsInfo, const std::vector<size_t>& regionSizes) {
    struct Level {
        bool locked = true;
        int stars = 0;
    };
    std::vector<std::vector<Level>> map;
    for (size_t n : regionSizes) map.emplace_back(n);
    if (map.empty()) return {};
    std::vector<bool> regionOpen(map.size(), false);
    regionOpen[0] = true;
    // The first level is open even for an empty list, which therefore gives region 0, level 0.
    if (!map[0].empty()) map[0][0].locked = false;
    // The blob lists the levels in map order; a region is open when the list reaches it.
    const size_t count = levelsInfo.is_array() ? levelsInfo.size() : 0;
    size_t next = 0;
    int lastReached = -1;
    for (size_t r = 0; r < map.size() && next < count; ++r) {
        regionOpen[r] = true;
        lastReached = static_cast<int>(r);
        for (auto& level : map[r]) {
            if (next >= count) break;
            const Json& e = levelsInfo[next++];
            // The entry is used up even when it is unreadable, so the ones after it keep their
            // places. An entry without "isLocked" counts as unlocked.
            if (!e.is_object()) continue;
            level.locked = boolAt(e, "isLocked");
            level.stars = intAt(e, "stars");
        }
    }
    // A finished region opens the next one, as loading the blob does.
    auto opensNext = [&](size_t r) {
        return r + 1 < map.size() && !map[r].empty() && !map[r].back().locked && map[r].back().stars >= 1;
    };
    if (lastReached >= 0 && opensNext(size_t(lastReached))) {
        regionOpen[size_t(lastReached) + 1] = true;
        if (!map[size_t(lastReached) + 1].empty()) map[size_t(lastReached) + 1][0].locked = false;
    }
    size_t highest = 0;
    for (size_t r = 0; r < map.size() && regionOpen[r]; ++r) highest = r;
    int level = 0;
    // Counts the unlocked levels from the front up to the first locked one; the result below is
    // that count less one, as positions start at zero.
    for (const auto& l : map[highest]) {
        if (l.locked) break;
        ++level;
    }
    Reach reach{static_cast<int>(highest), std::max(level - 1, 0)};
    if (opensNext(highest)) reach = {static_cast<int>(highest) + 1, 0};
    return reach;
}

void AnonymousMerge::settle(std::shared_ptr<OtherAccount> guest, const std::string& socialQid, int32_t applied,
                            std::vector<size_t> regionSizes, Done done) {
    auto s = std::make_shared<Settling>();
    s->guest = std::move(guest);
    s->socialQid = socialQid;
    s->applied = applied;
    s->regionSizes = std::move(regionSizes);
    s->done = std::move(done);
    readAndSettle(s);
}

// Reads the guest's copy again instead of reusing an earlier one, so that whatever was saved
// meanwhile is kept.
void AnonymousMerge::confirm(std::shared_ptr<OtherAccount> guest, int32_t seq) {
    auto h = handler();
    if (!h || seq <= 0) return;
    h->fetchAccountBlob(
        guest, MobileUserData::BLOB_NAME,
        [h, guest, seq](int32_t code, const std::string&, const Json& blob, const std::string& version) {
            if (code != 0 || !blob.is_object()) return;
            std::string problem;
            Json copy = normalised(blob, problem);
            if (!copy.is_object()) return;
            Json out = copy.value("mergeOut", Json());
            // Only the move with this very number is marked. If a later move has replaced it, that
            // one stays open.
            if (!out.is_object() || intAt(out, "seq") != seq || boolAt(out, "done")) return;
            copy["mergeOut"]["done"] = true;
            // No callback: a failed save leaves the move open, and a later plan reports it as
            // settled but not marked.
            h->saveAccountBlob(guest, MobileUserData::BLOB_NAME, copy, version, nullptr);
        });
}

} // namespace pondaro
