#pragma once
#include <memory>
#include <optional>
#include <string>

namespace pondaro {

// What the level scene asks of the player's profile: power-up stocks, the desperate-buy price,
// friends' bubbles, the win record, the rate prompt and the save after a level. The default
// answers are those of a player with nothing in stock and no persistence (the save is skipped
// with a log line); the player services plug in the real profile.
class LevelProfile {
public:
    static inline const std::string EXTRA_BUBBLES = "extraBubbles";
    static inline const std::string EXTENDED_GUIDE = "extendedGuide";
    static inline const std::string SCROLL_PEAK = "scrollPeak";
    static inline const std::string ADD_FRIENDS = "addFriends";

    struct FriendBubble {
        std::string type = "0"; // "0" plain, "1" fire, "2" steel, "3" coconut
        std::string color;
    };

    virtual ~LevelProfile() = default;
    virtual int powerUpStock(const std::string& kind);
    // Adds delta (negative to take); the stock never goes below 0.
    virtual void updatePowerUp(const std::string& kind, int delta);
    void setPowerUpStock(const std::string& kind, int count);
    virtual void initDesperateBuyNeedCash();
    virtual std::optional<FriendBubble> getFriendBubble(const std::string& qid);
    virtual void onWinGame(int points, unsigned stars);
    // The rate manager of the run, when there is one.
    virtual void shouldShowRateNow(bool winMode);
    // The profile copied into the player's blob and the blobs saved at once.
    virtual void saveProfile();
    // The level was set up and play begins: what its start cost is spent for good.
    virtual void levelStarted();
    // The level could not be set up: what its start cost is given back, and saved.
    virtual void levelNotStarted();

    static LevelProfile& get();
    static void set(std::shared_ptr<LevelProfile> profile);
    static void resetForTests();

private:
    int extraBubbles_ = 0, extendedGuide_ = 0, scrollPeak_ = 0, addFriends_ = 0;
    int* slot(const std::string& kind);
};

} // namespace pondaro
