#pragma once
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/LivenessToken.h"
#include "ui/base/Component.h"

namespace pellix {
class ImageResource;
}
namespace platform {
class Image;
}

namespace pondaro {

class SpinningReel;

// The three reels of the slot machine over one ring order drawn when the group is built
// (slot 0 the monkey, slots 1 to 15 the other symbols in a random order), their targets for a
// payout row, and "complete" 1 s after the third reel stopped.
class ReelGroup : public Component {
public:
    static constexpr int REEL_NUMBER = 3;
    static constexpr int REEL_ITEMS_NUM = 16;
    static constexpr std::array<std::array<int, 2>, 3> REEL_WINDOW_POS = {{{140, 344}, {269, 344}, {397, 344}}};
    struct Symbol {
        const char* picture;
        const char* name;
    };
    // The picture and payout-table name of each symbol number.
    static const std::array<Symbol, 16> REEL_ITEMS_RESOURCE;
    static inline const std::string COMPLETE = "complete";

    ReelGroup();
    ~ReelGroup() override;
    void init() override;

    // Targets for the row's three reel names (random slots where a name is unknown or the row
    // lacks them), logged, and the three reels started.
    void startReelSpinning(const nlohmann::json& row);
    // A new picture of the symbol in that ring slot.
    std::shared_ptr<platform::Image> getItemByIndex(int slot) const;
    // Every reel in its rest layout.
    void update();
    SpinningReel* reelGroup(int reelNumber) const;
    // Ring slot to symbol number.
    const std::array<int, 16>& itemIndexConfig() const { return itemIndexConfig_; }
    // The ring slot holding the symbol of that name, or -1.
    int slotOfName(const std::string& name) const;
    static int symbolOfName(const std::string& name);
    const std::array<int, 3>& targets() const { return targets_; }
    void dispose() override;

private:
    void onReelThreeComplete();

    std::shared_ptr<pellix::ImageResource> atlas_;
    std::array<int, 16> itemIndexConfig_{};
    std::array<std::shared_ptr<SpinningReel>, 3> reels_{};
    std::array<int, 3> targets_{};
    int delayId_ = -1;
    platform::LivenessToken alive_;
};

} // namespace pondaro
