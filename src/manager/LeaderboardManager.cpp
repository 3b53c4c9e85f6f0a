/*
 * Sends level scores to the SDK's leaderboard and fetches top lists for the player and the in-game
 * friends. Both requests get the board from module(), which also sets the current mode as its
 * snID. Answers to list requests pass through readTopList, so the callback sees either an error
 * record or a record with errorCode 0 and the filtered list.
 */
#include "manager/LeaderboardManager.h"

#include "engine/GlobalEngine.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "qdk/Qdk.h"
#include "qdk/leaderboard/ILeaderboard.h"

namespace pondaro {

namespace {
using Json = nlohmann::ordered_json;

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<LeaderboardManager>();
    return logger;
}

Json errorAnswer(int code, const std::string& why) { return Json{{"errorCode", code}, {"errorStr", why}}; }

std::shared_ptr<qdk::ILeaderboard> module() {
    if (!qdk::Qdk::initialized()) return nullptr;
    auto board = qdk::Qdk::leaderboard();
    // Set on each request, so a mode changed since the last one is used.
    board->setSnID(GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(SNManager::MODE_NONE));
    return board;
}

// Code of the answers the game makes itself when the service's answer cannot be read.
constexpr int MALFORMED = -1;
} // namespace

void LeaderboardManager::setScore(const std::string& levelNumber, uint32_t score, Callback callback) {
    auto board = module();
    // Without the SDK the callback is not called.
    if (!board) return;
    board->setScore(boardName(levelNumber), int32_t(score), std::nullopt, [callback](const Json& answer) {
        if (callback) callback(answer);
    });
}

Json LeaderboardManager::readTopList(const Json& answer, uint32_t amount) {
    if (!answer.is_object()) return errorAnswer(MALFORMED, "the leaderboard answer is not a record");
    auto code = answer.find("errorCode");
    if (code == answer.end() || !code->is_number())
        return errorAnswer(MALFORMED, "the leaderboard answer has no numeric \"errorCode\"");
    // The service's own errors go back unchanged; only a zero code is read further.
    if (code->get<double>() != 0) return answer;
    const Json* list = nullptr;
    auto data = answer.find("data");
    if (data != answer.end()) {
        if (data->is_array()) {
            list = &*data;
        } else if (data->is_object()) {
            auto inner = data->find("responseArray");
            if (inner != data->end() && inner->is_array()) list = &*inner;
        }
    }
    if (!list)
        return errorAnswer(MALFORMED, "the leaderboard answer's \"data\" is neither a list nor a record with a "
                                      "\"responseArray\" list");
    Json records = Json::array();
    for (const auto& entry : *list) {
        // 0 means no limit. Kept records are counted, not entries seen: an amount of 2 over a bad
        // entry and three good ones returns the first two good ones.
        if (amount != 0 && records.size() >= amount) break;
        if (!entry.is_object() || !entry.contains("qid")) {
            log()->warn("A leaderboard entry without a \"qid\" is skipped: " + entry.dump());
            continue;
        }
        records.push_back(entry);
    }
    return Json{{"errorCode", 0}, {"records", std::move(records)}};
}

void LeaderboardManager::getTopList(const std::string& levelNumber, uint32_t amount, Callback callback) {
    auto board = module();
    if (!board) {
        if (callback) callback(errorAnswer(MALFORMED, "no SDK"));
        return;
    }
    Json qids = Json::array();
    if (const auto& ppm = GlobalValue::playerProManager)
        for (auto it = ppm->inGameFriends().begin(); it != ppm->inGameFriends().end(); ++it) qids.push_back(it.key());
    // The player's own id goes in last, so the request names someone even without any friends.
    qids.push_back(GlobalEngine::qid);
    // The lambda copies callback and amount and does not capture this, so the answer can arrive
    // after this object is gone.
    board->getList(boardName(levelNumber), FILTER, Json{{"qids", std::move(qids)}},
                   [callback, amount](const Json& answer) {
                       if (callback) callback(readTopList(answer, amount));
                   });
}

} // namespace pondaro
