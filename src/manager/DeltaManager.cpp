/*
 * Drains a queue of friend deltas from a timer tick and adapts the tick's interval to the answers.
 * sendRequest and sendUpdate only append entries; tick takes them from the front and hands them to
 * send, which serializes the record and passes it to the client's storage. The answer either puts
 * the entry back and slows the tick through restart, or notifies the friend, runs the callback and
 * may speed the tick up. An entry awaiting its answer is held by the answer handler, not by the
 * queue.
 */
#include "manager/DeltaManager.h"

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IStorage.h"
#include "engine/GlobalEngine.h"
#include "engine/models/MobileBubbleRequestDeltaBlob.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PushNotificationManager.h"
#include "platform/MainLoop.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<DeltaManager>();
    return logger;
}
constexpr double kCalmSeconds = 300;
} // namespace

DeltaManager::DeltaManager() { startSendingDelta(); }

DeltaManager::~DeltaManager() {
    stopSendingDelta();
    if (timer_) timer_->dispose();
}

double DeltaManager::getCurrentTimeInSeconds() const {
    return double(platform::MainLoop::instance().clock().wallMs()) / 1000.0;
}

void DeltaManager::sendRequest(const std::vector<std::string>& qids, std::shared_ptr<MobileDeltaBlob> record) {
    // The record's dynamic type picks the kind: whatever is not a bubble request counts as an
    // energy request.
    const int kind = std::dynamic_pointer_cast<MobileBubbleRequestDeltaBlob>(record) ? REQUEST_BUBBLE : REQUEST_ENERGY;
    for (const auto& qid : qids) _myQueue.push_back({qid, record, nullptr, kind});
}

void DeltaManager::sendUpdate(const std::string& qid, std::shared_ptr<MobileDeltaBlob> record, SentCallback callback) {
    const int kind = std::dynamic_pointer_cast<MobileBubbleUpdateDeltaBlob>(record) ? BUBBLE : ENERGY;
    _myQueue.push_back({qid, std::move(record), std::move(callback), kind});
}

void DeltaManager::startSendingDelta() {
    if (!timer_) timer_ = std::make_shared<TimerManager>();
    // A tick that is still registered stays as it is, so a second call neither adds a tick nor
    // changes the interval.
    if (tickId_ > 0 && timer_->hasCallBack(tickId_)) return;
    auto watch = alive_.watch();
    ++starts_;
    tickId_ = timer_->addCallBack(
        [this, watch] {
            if (watch) tick();
        },
        _deltaTime * 1000, true, false);
}

void DeltaManager::stopSendingDelta() {
    if (timer_ && tickId_ > 0) timer_->removeCallBack(tickId_);
    tickId_ = -1;
}

void DeltaManager::restart(int newTime) {
    // Stopping comes first because startSendingDelta returns early while a tick is registered,
    // which would keep the old interval.
    stopSendingDelta();
    _deltaTime = std::clamp(newTime, MIN_DELTA_TIME, MAX_DELTA_TIME);
    startSendingDelta();
    // Restarts the calm period, so each halving needs its own wait after the latest interval
    // change.
    _continuingSendingTime = getCurrentTimeInSeconds();
}

void DeltaManager::tick() {
    // The count is fixed before the loop, so an entry that fails at once and is queued again waits
    // for a later tick.
    const size_t n = std::min(_myQueue.size(), MAX_SEND_AMOUNT_EACHTIME);
    for (size_t i = 0; i < n; ++i) {
        Entry e = std::move(_myQueue.front());
        _myQueue.pop_front();
        send(std::move(e));
    }
}

std::string DeltaManager::pushText(int kind) {
    switch (kind) {
    case REQUEST_BUBBLE: return " requested a bubble in Pondaro";
    case REQUEST_ENERGY: return " needs your help! They are out of Energy in Pondaro. Send them Energy now!";
    case ENERGY: return " just sent you energy to play Pondaro";
    default: return " sent you a bubble in Pondaro";
    }
}

// Needs a non-null record, since it is serialized before anything else.
void DeltaManager::send(Entry entry) {
    const std::string bytes = entry.record->toWire();
    auto watch = alive_.watch();
    auto fail = [this, watch](Entry e, const nlohmann::ordered_json& status, const std::string& data) {
        log()->debug("friend delta fail " + status.dump() + " " + data);
        log()->error("friend delta fail " + status.dump() + " " + data);
        if (!watch) return;
        // Every failure doubles the interval, even within one tick: from 1 s, six failures give 2,
        // 4, 8, 16, 32 and then 60, clamped from 64.
        restart(_deltaTime * 2);
        _myQueue.push_back(std::move(e));
    };
    auto client = GlobalEngine::dorvak;
    if (!client) {
        fail(std::move(entry), {{"error", 1}, {"errorMessage", "no game-server client"}}, "null");
        return;
    }
    auto shared = std::make_shared<Entry>(std::move(entry));
    auto answer = [this, watch, shared, fail](const dorvak::IStorage::Status& status,
                                              const dorvak::DeltaIdResult& result) {
        // A status without an integer "error" counts as code 1, a failure; only an explicit 0 is
        // success.
        auto code = status.is_object() && status.contains("error") && status["error"].is_number_integer()
                        ? status["error"].get<int>()
                        : 1;
        if (code != 0) {
            fail(std::move(*shared), status, result.deltaId ? nlohmann::ordered_json(*result.deltaId).dump() : "null");
            return;
        }
        log()->debug("friend delta success ");
        if (shared->qid != GlobalEngine::qid && GlobalValue::pushNotificationManager)
            GlobalValue::pushNotificationManager->sendPushToFriends({shared->qid}, pushText(shared->kind));
        // Runs before the liveness check, so the sender hears of the success even when the manager
        // is already gone.
        if (shared->callback) shared->callback();
        if (!watch) return;
        // Integer halving steps 60 down through 30, 15, 7 and 3 to 1.
        if (_deltaTime > MIN_DELTA_TIME && getCurrentTimeInSeconds() - _continuingSendingTime > kCalmSeconds)
            restart(_deltaTime / 2);
    };
    try {
        client->storage()->addFriendDelta(shared->qid, bytes, "generic", answer);
    } catch (const std::exception& e) {
        fail(std::move(*shared), {{"error", 1}, {"errorMessage", e.what()}}, "null");
    }
}

} // namespace pondaro
