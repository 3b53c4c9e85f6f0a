#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LivenessToken.h"

namespace pondaro {

class MobileDeltaBlob;
class TimerManager;

// The outgoing friend deltas: requests and gifts queue here and go out through the game-server
// client on a tick whose interval doubles after a failure (up to 60 s) and halves again after
// successes spread over more than 300 s. A delta the server does not take goes to the back of
// the queue and is sent again.
class DeltaManager {
public:
    static constexpr int REQUEST_BUBBLE = 0;
    static constexpr int BUBBLE = 1;
    static constexpr int REQUEST_ENERGY = 2;
    static constexpr int ENERGY = 3;
    static constexpr size_t MAX_SEND_AMOUNT_EACHTIME = 100;
    static constexpr int MIN_DELTA_TIME = 1;
    static constexpr int MAX_DELTA_TIME = 60;

    using SentCallback = std::function<void()>;

    DeltaManager();
    virtual ~DeltaManager();
    DeltaManager(const DeltaManager&) = delete;
    DeltaManager& operator=(const DeltaManager&) = delete;

    // One entry per qid, all sharing the record.
    void sendRequest(const std::vector<std::string>& qids, std::shared_ptr<MobileDeltaBlob> record);
    // The callback runs once the server has taken the delta.
    void sendUpdate(const std::string& qid, std::shared_ptr<MobileDeltaBlob> record, SentCallback callback = nullptr);
    void startSendingDelta();
    void stopSendingDelta();
    double getCurrentTimeInSeconds() const;

    // Ticks registered (0 or 1), the interval in seconds and the queue length.
    int schedules() const { return tickId_ > 0 ? 1 : 0; }
    int starts() const { return starts_; }
    int deltaTime() const { return _deltaTime; }
    size_t queueLength() const { return _myQueue.size(); }
    // One tick (the timer's callback; tests may call it).
    void tick();

private:
    struct Entry {
        std::string qid;
        std::shared_ptr<MobileDeltaBlob> record;
        SentCallback callback;
        int kind;
    };
    void send(Entry entry);
    void restart(int newTime);
    static std::string pushText(int kind);

    std::deque<Entry> _myQueue;
    int _deltaTime = MIN_DELTA_TIME;
    double _continuingSendingTime = 0;
    std::shared_ptr<TimerManager> timer_;
    int tickId_ = -1;
    int starts_ = 0;
    platform::LivenessToken alive_;
};

} // namespace pondaro
