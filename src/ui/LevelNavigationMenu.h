#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/LivenessToken.h"
#include "ui/base/SwipeableUI.h"

namespace platform {
class Image;
}
namespace pellix {
class ImageResource;
class VffClip;
} // namespace pellix

namespace pondaro {

class LevelCard;
struct RegionObject;

// The levels of one region "levelNavigation/LevelNavigation": pages of twelve cards over the
// region's own background, which loads from a run-time atlas behind the loading screen.
class LevelNavigationMenu : public SwipeableUI {
public:
    static constexpr int LEVEL_NUM = 12;
    static constexpr double DRAG_DURATION = 0.3;
    static constexpr float DISTANCE = 50;
    static constexpr int MIN_LOADING_MS = 1000;

    LevelNavigationMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~LevelNavigationMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void dispose() override;

    // Shows the background of region i, loading its atlas when needed.
    void updateBackground(int regionIndex);
    // The atlas name of a region on this device ("Region_2", "Region_2256" on a weak one).
    static std::string atlasName(int regionIndex);

    int regionIndex() const { return regionIndex_; }
    int page() const { return page_; }
    int pageCount() const { return pageCount_; }
    bool pageSliding() const { return slideLock_; }
    const std::vector<std::shared_ptr<LevelCard>>& cards() const { return cards_; }
    const std::vector<std::shared_ptr<pellix::VffClip>>& dots() const { return dots_; }
    const std::shared_ptr<platform::Image>& background() const { return background_; }
    void nextPage();
    void prevPage();

protected:
    void startSwipe(const platform::Touch& touch) override;
    void endSwipe(const platform::Touch& touch) override;

private:
    void refill();
    void pictureArrived(const std::shared_ptr<pellix::ImageResource>& atlas, const std::string& name, uint64_t load);
    void pictureFailed(const std::string& message, uint64_t load);
    void minimumPassed(uint64_t load);
    void slidePage(float outX, float inX);

    int regionIndex_ = 0;
    int page_ = 1;
    int pageCount_ = 0;
    bool slideLock_ = false;
    float restX_ = 0;
    std::shared_ptr<pellix::VffClip> selection_;
    std::shared_ptr<pellix::VffClip> firstDot_;
    std::vector<std::shared_ptr<LevelCard>> cards_;
    std::vector<std::shared_ptr<pellix::VffClip>> dots_;
    std::shared_ptr<platform::Image> background_;
    // One loading at a time: a newer region's load makes the older answers stale.
    uint64_t load_ = 0;
    bool pictureIn_ = false;
    bool minimumOver_ = false;
    // The last region's atlas did not load: showing it again tries again.
    bool backgroundFailed_ = false;
    platform::LivenessToken alive_;
};

} // namespace pondaro
