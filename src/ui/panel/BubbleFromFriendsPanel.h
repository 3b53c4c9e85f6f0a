#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/base/Component.h"

namespace pondaro {

class BubbleFromFriendsItem;

// The in-level side panel of friends' bubbles: four slots filled once per level from the
// friends' active bubbles and, with the add-friends power-up, up to two placeholder friends.
class BubbleFromFriendsPanel : public Component {
public:
    static constexpr size_t SLOT_NUM = 4;
    static inline const std::string PLACEHOLDER_1 = "1";
    static inline const std::string PLACEHOLDER_2 = "2";
    static inline const std::string BFF_INFO = "MOBILE_BFF_PU_INFO";
    static inline const std::string BFF_INFO_PREVIEW = "MOBILE_BFF_PU_INFO_PREVIEW";
    static inline const std::string PREVIEW_EXPERIMENT = "pondaro_mobile_ws_preview";

    explicit BubbleFromFriendsPanel(std::shared_ptr<pellix::VffClip> clip) : Component(std::move(clip)) {}
    void init() override;
    // Fills free slots, at the first showing of the level only; says so when none holds a bubble.
    void update();

    // The tab slides the panel out (set by the hosting tab).
    std::function<void()> onClose;
    void close();

    const std::array<std::shared_ptr<BubbleFromFriendsItem>, SLOT_NUM>& items() const { return items_; }
    int slotsLeftToFill() const { return _slotsLeft; }
    int placeholdersOffered() const { return _placeholders; }
    bool filledOnce() const { return _filled; }

    // k consecutive colours of the level's four from a random start.
    static std::vector<std::string> rotation(const std::array<std::string, 4>& colors, size_t k);
    // The placeholder friends' names and pictures ("bffName1", "bffImage1", ...).
    static std::string placeholderInfo(const std::string& key, const std::string& qid);

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void fill();
    void showNone();

    std::array<std::string, 4> colors_;
    std::array<std::shared_ptr<BubbleFromFriendsItem>, SLOT_NUM> items_;
    int _slotsLeft = 2;
    bool _filled = false;
    int _placeholders = 0;
};

} // namespace pondaro
