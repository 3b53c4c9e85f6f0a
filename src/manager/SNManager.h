#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace platform {
struct HttpResponse;
}

namespace pondaro {

class LoginStateManager;
class PlayerInfo;

// The game's one contact with the player's social identity: the current mode, the login
// workflows and their outcome, the friend sync, friend requests and gifts, logout, the message of
// the day and three form posts to the game's web endpoint. Created second by GlobalValue::init.
class SNManager : public platform::EventDispatcher {
public:
    // "0" no login mode, "1" logged in to the social network, "24" anonymous.
    static constexpr const char* MODE_NONE = "0";
    static constexpr const char* MODE_SN = "1";
    static constexpr const char* MODE_ANONYMOUS = "24";
    static constexpr const char* SN_NOMODE = MODE_NONE;
    static constexpr const char* SN_SOCIAL = MODE_SN;
    static constexpr const char* SN_ANONYMOUS = MODE_ANONYMOUS;
    static inline const std::string COMMON_BALL = "0";
    static inline const std::string SPECIAL_BALL_FIRE = "1";
    static inline const std::string SPECIAL_BALL_STEEL = "2";
    static inline const std::string SPECIAL_BALL_COCO = "3";
    static constexpr int SPECIAL_BALL_TYPE = 3;
    static constexpr int FRIENDS_PAGE = 50;
    static constexpr int32_t SPECIAL_BUBBLE_SCORE = 5000;
    static inline const std::string GRAPH_TYPE = "mobile-app-snFriend";
    static inline const std::string SN_BUBBLE_SENT = "bubbleSent";
    static inline const std::string SN_ENERGY_SENT = "energySent";

    using Callback = std::function<void()>;
    using Answer = std::function<void(const nlohmann::ordered_json&)>;

    SNManager();
    ~SNManager() override;
    SNManager(const SNManager&) = delete;
    SNManager& operator=(const SNManager&) = delete;

    std::string curMode = MODE_NONE;

    void connectToSN(const std::string& type, Callback success = nullptr, Callback failure = nullptr,
                     bool firstIn = false, bool shortcut = false);
    void connectComplete(const nlohmann::ordered_json& result);
    LoginStateManager& loginStateManager() { return *loginStateManager_; }
    bool SNSessionValid() const;
    void disconnectFromSN();
    void syncPlayerSNFriend();
    void receiveDeltas();
    void getAllFriendInfo(Answer callback);
    void getGameFriendInfo(Answer callback);
    void sendBubbleRequest(const std::string& type = "Bubble");
    void sendFriendUpdate(const std::string& type, const std::string& qid, uint32_t addedPoints = 0);
    void showMessageOfTheDay();
    void contactCS();
    // The SDK's session of the current mode as JSON text; nullopt in mode "0". Never logged.
    std::optional<std::string> getUserSession() const;
    // The session of a given network (the login posts the one it logs in to).
    static std::optional<std::string> sessionFor(const std::string& snid);
    // Tests and tools: a fixed session instead of the SDK's.
    void setUserSession(std::optional<std::string> session) { session_ = std::move(session); }

    static void quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version,
                             double price, std::function<void(const platform::HttpResponse&)> completion,
                             std::function<void(const platform::HttpResponse&)> failure = nullptr);
    static void trackPurchaseReceipt(const std::string& receipt);
    // Where the game's web endpoint is reached; the session goes only over https or to loopback.
    static bool postForm(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields,
                         std::function<void(const platform::HttpResponse&)> done);

    // Called when a customer-service contact ended (the about screen clears its flag here).
    static inline std::function<void()> onContactEnded;
    // A uniform pick of 0, 1 or 2 for a special bubble's kind (the game's meta stream).
    static inline std::function<int()> specialKindPicker;

private:
    void finishFriendSync(const std::shared_ptr<nlohmann::ordered_json>& result, bool pagesGood);

    Callback success_;
    Callback failure_;
    std::unique_ptr<LoginStateManager> loginStateManager_;
    std::optional<std::string> session_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
