/*
 * Keeps the player's best scores in a state file and answers ranked lists from it. A score is
 * filed under the qid that the kinloop handler has connected on the network chosen by "setSnID",
 * so both that choice and a connect must precede "setScore". Lists merge the file with the social
 * accounts and the seeded friends at the moment of asking. Boards are read from disk for each
 * operation that needs them and are not cached here, so the file is the one source of the kept
 * scores.
 */
#include "platform/sdk/SdkLeaderboardHandler.h"

#include <algorithm>

#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkKinloopHandler.h"
#include "platform/sdk/SdkSocialNetwork.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;
Json answerOf(int code, const std::string& text) { return Json{{"errorCode", code}, {"errorStr", text}}; }
} // namespace

// Gives an object in every case, so callers can index it without checking. A missing file is a
// normal first run and stays silent; an unreadable or malformed one is reported and counts as
// empty, and the next stored score then replaces it.
Json SdkLeaderboardHandler::readBoards() const {
    const std::string file = Storage::storagePath(STATE_FILE);
    if (!Storage::exists(file)) return Json::object();
    std::string why;
    auto text = Storage::readFile(file, &why);
    std::optional<Json> boards;
    if (text) boards = parseJsonStrict(*text, &why);
    if (!boards || !boards->is_object()) {
        ErrorHook::report("desktop SDK", STATE_FILE + " is damaged (" + (why.empty() ? "not a JSON object" : why) +
                                             "); its scores are not used");
        return Json::object();
    }
    return *boards;
}

// Walks the asked qids and takes the highest score any source has for each. With 120 kept, 150 in
// the social account and 90 seeded, the entry gets 150. A qid without a score in any source is
// left out, not listed with 0.
Json SdkLeaderboardHandler::list(const std::string& board, const Json& qids) const {
    Json boards = readBoards();
    const Json* kept = boards.contains(board) && boards[board].is_object() ? &boards[board] : nullptr;
    SdkSocialNetwork net;
    std::string ignored;
    // A missing or unloadable network file just contributes no scores; the list is still answered.
    const bool haveNet = Storage::exists(Storage::storagePath(SdkSocialNetwork::FILE)) && net.load(&ignored);
    struct Entry {
        std::string qid;
        int64_t value;
        size_t order;
    };
    // Scores of made-up friends from the settings: {board: {qid: score}}.
    const Json* seeds = nullptr;
    if (auto* h = host()) {
        auto it = h->settings().find("leaderboardFriends");
        if (it != h->settings().end() && it->is_object()) seeds = &*it;
    }
    std::vector<Entry> entries;
    for (size_t i = 0; i < qids.size(); ++i) {
        if (!qids[i].is_string()) continue;
        const std::string qid = qids[i].get<std::string>();
        // A qid the caller lists twice appears once in the ranking.
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.qid == qid; })) continue;
        std::optional<int64_t> best;
        if (kept && kept->contains(qid) && (*kept)[qid].is_number_integer()) best = (*kept)[qid].get<int64_t>();
        // Falling back to the account's own score, not to 0, keeps negative scores intact: -5 with
        // nothing kept stays -5. The seeds below follow the same rule.
        if (haveNet)
            if (const auto* a = net.account(qid); a && a->scores.count(board))
                best = std::max<int64_t>(best.value_or(a->scores.at(board)), a->scores.at(board));
        if (seeds && seeds->contains(board) && (*seeds)[board].is_object() && (*seeds)[board].contains(qid) &&
            (*seeds)[board][qid].is_number_integer()) {
            const int64_t seeded = (*seeds)[board][qid].get<int64_t>();
            best = std::max<int64_t>(best.value_or(seeded), seeded);
        }
        if (best) entries.push_back({qid, *best, i});
    }
    // Stable, so equal scores keep the order in which the caller listed them: A 50, B 70, C 50
    // comes out as B, A, C.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    Json out = Json::array();
    for (const auto& e : entries) out.push_back(Json{{"qid", e.qid}, {"value", e.value}});
    return out;
}

NativeValue SdkLeaderboardHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    const std::string id = textArg(args, 0);
    auto reply = [&](const Json& j) {
        if (h) h->answer(id, j);
    };
    if (op == "setSnID") {
        snid_ = textArg(args, 0);
    } else if (op == "setScore") {
        const std::string board = textArg(args, 1);
        // The network id starts as "0", under which the kinloop handler connects nobody, so scores
        // are refused with error 1 until "setSnID" names a connected network.
        auto* sn = h ? h->handler<SdkKinloopHandler>() : nullptr;
        auto qid = sn ? sn->connectedQid(snid_) : std::nullopt;
        if (board.empty() || !qid) {
            reply(answerOf(1, board.empty() ? "no board name" : "no player connected on network " + snid_));
            return nullptr;
        }
        Json boards = readBoards();
        // Indexing an unknown board creates a null entry, which is turned into an object here; a
        // first score thus creates its board.
        if (!boards[board].is_object()) boards[board] = Json::object();
        int64_t value = intArg(args, 2, 0);
        Json& slot = boards[board][*qid];
        // A new slot is null, so the first score is stored even when negative. After that only a
        // higher one counts: 120 followed by 90 leaves 120.
        if (!slot.is_number_integer() || slot.get<int64_t>() < value) slot = value;
        std::string why;
        // The reply waits for the write, so an "OK" means the file holds the result.
        if (!Storage::writeFileAtomic(Storage::storagePath(STATE_FILE), writeJson(boards) + "\n", &why)) {
            reply(answerOf(500, "could not write " + STATE_FILE + ": " + why));
            return nullptr;
        }
        reply(answerOf(0, "OK"));
    } else if (op == "getList") {
        Json qids = Json::array();
        std::string why;
        auto opts = parseJsonStrict(textArg(args, 3), &why);
        // Missing or malformed options leave the qid list empty, which gives an empty ranking and
        // no error.
        if (opts && opts->is_object() && opts->contains("qids") && (*opts)["qids"].is_array()) qids = (*opts)["qids"];
        const Json* settings = h ? &h->settings() : nullptr;
        // Without a host this iterator belongs to no container and must not be compared; that is
        // why settings is tested first in the condition below, and again for "leaderboardForm".
        auto error = settings ? settings->find("leaderboardError") : Json::const_iterator();
        if (settings && error != settings->end() && error->is_object()) {
            reply(*error);
            return nullptr;
        }
        Json j = answerOf(0, "OK");
        auto form = settings ? settings->find("leaderboardForm") : Json::const_iterator();
        if (settings && form != settings->end() && *form == "bare")
            j["data"] = list(textArg(args, 1), qids);
        else
            j["data"] = Json{{"responseArray", list(textArg(args, 1), qids)}};
        reply(j);
    } else if (op == "getConfig") {
        Json j = answerOf(0, "OK");
        // The fixed order matches the sorting done in list().
        j["data"] = Json{{"name", textArg(args, 1)}, {"order", "descending"}};
        reply(j);
    } else if (op == "create" || op == "delete") {
        reply(answerOf(0, "OK"));
    }
    return nullptr;
}

} // namespace platform
