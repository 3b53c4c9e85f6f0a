#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dorvak/client/Delta.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/MainLoop.h"

namespace pondaro {

class MobileUserData;
class MobileDeltaBlob;

// The friend deltas other players posted for this one: pulled every interval while the network
// is on, each applied once (its id is recorded in the user blob and saved before the delta is
// deleted on the server, in batches of 10). The id leaves processedDeltaBlobIds once the delete
// is answered, but stays in the blob's appliedDeltaIds for the save conflicts still to come.
//
// A delta counts only as what the server says of it: the poster the server recorded must be
// the payload's sender and an in-game friend, and a bubble gift's kind and score must be ones the
// game sends; a forged or impossible one is recorded (and deleted) without effect.
class DeltaBlobHandler {
public:
    static constexpr size_t DELETE_BATCH = 10;
    static constexpr size_t MAX_PROCESSED_IDS = 500;
    static constexpr int32_t BUBBLE_SCORE_LIMIT = 5000;

    // Delta id -> record, for one kind.
    using Records = std::map<std::string, std::shared_ptr<MobileDeltaBlob>>;
    using Processor = std::function<void(Records&, std::vector<std::string>& processed)>;

    static DeltaBlobHandler& instance();
    static bool exists();
    static void resetForTests();
    // A friend-delta debug message: logged, and sent on to the error log as MOBILE_DBH_DEBUG
    // says ("logToSplunk", limited to the players of "IDlist" by "logOnlyListedIDs").
    static void debugMsg(const std::string& message);

    DeltaBlobHandler();
    ~DeltaBlobHandler();

    void startTimerForDeltaBlob();
    void stopTimerForDeltaBlob();
    void processDeltaBlobs();
    // One pull's answer: each delta read into its record (with the poster the server recorded),
    // then applied as a pass.
    void takePull(const std::vector<dorvak::Delta>& deltas);
    // kind tag -> (delta id -> record)
    void processBlobs(const std::shared_ptr<MobileUserData>& blob, std::map<std::string, Records>& byKind);
    void removeProcessedDeltaBlobs(const std::shared_ptr<MobileUserData>& blob);
    void registerProcessorFuncFor(const std::string& kind, Processor processor);
    Processor getProcessorFuncFor(const std::string& kind) const;
    void preProcess(const std::shared_ptr<MobileUserData>& blob, const std::string& kind, Records& records);
    void dispose();

    bool busy() const { return m_blobBusy; }
    bool timerRunning() const { return timer_ != 0; }
    const std::vector<std::string>& processedBlobs() const { return _processedBlobs; }

private:
    void processBubbleRequest(Records& records, std::vector<std::string>& processed);
    void processEnergyRequest(Records& records, std::vector<std::string>& processed);
    void processBubbleUpdate(Records& records, std::vector<std::string>& processed);
    void processEnergyUpdate(Records& records, std::vector<std::string>& processed);
    void collectRequests(Records& records, std::vector<std::string>& processed,
                         std::vector<std::pair<std::string, std::string>>& asked);
    // A record whose sender is not the poster the server recorded for it.
    bool forged(const std::string& id, const MobileDeltaBlob& record) const;

    bool m_blobBusy = false;
    std::map<std::string, Processor> m_processors;
    std::vector<std::string> _processedBlobs;
    // Ids the latest pull returned: the only ones the processed map must keep.
    std::vector<std::string> lastPulled_;
    // The posters the server recorded, by delta id, for the pass under way.
    std::map<std::string, std::string> posters_;
    platform::TimerId timer_ = 0;
    std::weak_ptr<platform::MainLoop> timerLoop_;
    std::vector<platform::ListenerToken> networkTokens_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
