#pragma once
#include <optional>
#include <string>

namespace pondaro {

// Every place the player's profile reaches the screens: it reopens the screen a purchase
// started from, refreshes the map after an unlock and reads the level the menus selected. Kept
// in one class so the profile's other parts never include a screen.
class PurchaseScreens {
public:
    void setPurchaseType(const std::string& type) { purchaseType_ = type; }
    // Reopens the screen the purchase started from, without its slide-in.
    void completePurchase();
    int purchaseCompletions() const { return purchaseCompletions_; }
    // Reopens the region map or level navigation when one shows.
    void refreshMapScreens();

    // The region and level (1-based) the menus selected; 0 without one.
    static int selectedRegion();
    static int selectedLevel();
    // The selected level's name as the leaderboard knows it; nullopt without one.
    static std::optional<std::string> selectedLevelName();
    // The region unlock the map shows next time it opens.
    static void showRegionUnlock();
    // The level name as the screens and the leaderboard use it ("LEVEL_12" -> "12").
    static std::string levelName(const std::string& name);
    // The level number of a level name ("LEVEL_12" -> 12); 0 when it has none.
    static int levelNumber(const std::string& name);

private:
    std::string purchaseType_;
    int purchaseCompletions_ = 0;
};

} // namespace pondaro
