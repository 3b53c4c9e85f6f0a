/*
 * Runs a swipeable map whose pages sit on one strip, so turning a page means moving the strip's x.
 * setData picks the page and starts a slide; toTop then places the strip directly, or stages the
 * unlocking of a new region, and may schedule another menu to open. A drag goes through swipping,
 * endSwipe, regionAfterDrag and snapSlide, and snapEnded refreshes the name and dots once the
 * strip rests. Page numbers count from 1. The steps share current_, unlocked_ and slideLock_, plus
 * the unlock flag and selected region held in MenuSession.
 */
#include "ui/RegionMenu.h"

#include <cmath>

#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/SNManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StatsTrackingManager.h"
#include "objects/PromoObject.h"
#include "objects/RegionObject.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/MainScene.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/HowToPlayMenu.h"
#include "ui/MenuScreen.h"
#include "ui/RegionHolder.h"
#include "ui/RegionHolderGroup.h"
#include "ui/RegionIndicator.h"

namespace pondaro {

namespace {
constexpr float PRODUCTION_WIDTH = 640;
constexpr float PRODUCTION_HEIGHT = 960;
constexpr const char* LEVEL_MENU = "levelNavigation/LevelNavigation";
constexpr const char* PROMOTION_MENU = "newBuyerPromotion/about_02";
// Region 1's picture centred on the screen, between the region name and the page dots.
constexpr float HOLDER_X = 120;
constexpr float HOLDER_Y = 285;

// Null when there is no navigator scene or when the running scene is not a MenuScreen, so callers
// test the result.
MenuScreen* menuScene() {
    auto* main = Navigator::current();
    if (!main) return nullptr;
    return dynamic_cast<MenuScreen*>(main->runningScene().get());
}
} // namespace

RegionMenu::RegionMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : SwipeableUI(std::move(pack), std::move(uiName)) {}

RegionMenu::~RegionMenu() = default;

void RegionMenu::resetForTests() {
    autoOpenSlotMachine = true;
    CENTER_POINT = {320, 480};
}

int RegionMenu::regionTableCount() const {
    if (auto* scene = menuScene()) return scene->getRegionCount();
    return MenuScreen::countRegions();
}

// Without a player manager the map has no regions, yet unlocked_ is still 1, so code that uses it
// must also check the size of regions_.
void RegionMenu::readRegions() {
    auto& ppm = GlobalValue::playerProManager;
    regions_ = ppm ? ppm->myRegionData() : std::vector<std::shared_ptr<RegionObject>>{};
    unlocked_ = ppm ? ppm->unlockRegionIndex() : 1;
}

void RegionMenu::init() {
    _comps = {"button_back", "regionName_txt", "star_region", "regionIndicator", "lighteninglevel", "star_total"};
    SwipeableUI::init();
    if (auto atlas = GlobalValue::resManager
                         ? GlobalValue::resManager->getReferenceAs<pellix::ImageResource>("regionMap")
                         : nullptr) {
        background_ = atlas->getResource("MapNavigation_bg");
        if (background_) {
            background_->setWidth(PRODUCTION_WIDTH);
            background_->setHeight(PRODUCTION_HEIGHT);
            addChildAt(background_, 0);
        }
    }
    strip_ = BaseDisplayObject::create<RegionHolderGroup>();
    strip_->setTouchable(true);
    // The strip goes just above the background and below the children already there, so the region
    // name and the dots are drawn over the sliding pages.
    addChildAt(strip_, background_ ? 1 : 0);
    readRegions();
    const int count = int(regions_.size());
    for (int i = 1; i <= count; ++i) {
        auto holder = BaseDisplayObject::create<RegionHolder>(this, i);
        holder->setName("regionHolder" + std::to_string(i));
        // Page 3 sits at 120 + 500 * 2 = 1120 on the strip and reaches screen x 120 when the strip
        // is at -1000.
        holder->setX(HOLDER_X + REGION_HOLDER_DIS_X * float(i - 1));
        holder->setY(HOLDER_Y);
        strip_->addChild(holder);
        holders_.push_back(holder);
    }
    // Drags begin between the region name and the page dots.
    auto name = component("regionName_txt");
    auto dot = componentAs<pellix::VffClip>("regionIndicator");
    float top = name ? name->y() + name->height() : 0;
    float bottom = dot ? dot->y() : PRODUCTION_HEIGHT;
    _swipeRange = {0, top, PRODUCTION_WIDTH, bottom - top};
    if (dot) {
        indicator_ = BaseDisplayObject::create<RegionIndicator>(dot, std::max(count, 1));
        addChild(indicator_);
    }
    starRegion_ = component("star_region");
    if (starRegion_) {
        starRegionX_ = starRegion_->x();
        // Region 1's star counter moves onto the strip so that it slides with its page. Its x is
        // kept because updateHolders places the other regions' counters relative to it.
        starRegion_->removeFromParent();
        strip_->addChild(starRegion_);
    }
    StatsTrackingManager::milestone("ui_nav_load_region", double(platform::MainLoop::instance().nowMs()));
    if (GlobalValue::promoManager) promo_ = GlobalValue::promoManager->getPromo();
}

// A newly unlocked region is shown if the session holds one, otherwise the highest unlocked
// region. The region data is read again first, since unlocked_ may have changed since init.
void RegionMenu::setData(const std::any& data) {
    SwipeableUI::setData(data);
    readRegions();
    if (MenuSession::get().unlockNewRegion && MenuSession::get().selectRegionObj)
        current_ = MenuSession::get().selectRegionObj->regionIndex;
    else
        current_ = unlocked_;
    snapSlide();
}

template <class F>
void RegionMenu::later(double seconds, F&& f) {
    // The callback holds only a weak reference, so a menu closed during the delay is neither kept
    // alive nor called. The timer manager takes seconds; the main loop takes milliseconds, so 0.5
    // becomes 500.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto run = [weak, f = std::forward<F>(f)]() mutable {
        auto self = std::static_pointer_cast<RegionMenu>(weak.lock());
        if (self && !self->disposed_) f(*self);
    };
    if (GlobalValue::timer)
        GlobalValue::timer->delayCallBack(run, seconds);
    else
        platform::MainLoop::instance().setTimeout(int64_t(seconds * 1000), run);
}

void RegionMenu::snapSlide() {
    if (!strip_) return;
    // While the lock is on, swipping leaves the strip where it is, so a finger cannot pull against
    // the tween. The older tween is killed first so that two never drive the same x.
    slideLock_ = true;
    platform::Tweener::main().killTweensOf(strip_.get());
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    snapTween_ =
        platform::Tweener::main().to(strip_, DRAG_DURATION, {{"x", -double(current_ - 1) * REGION_HOLDER_DIS_X}});
    snapTween_->onComplete([weak] {
        auto self = std::static_pointer_cast<RegionMenu>(weak.lock());
        if (self && !self->disposed_) self->snapEnded();
    });
}

// Releases the lock and the touch block that toTop may have set. The unlock effect needs both the
// player manager's flag and unlockShow_, which is cleared at once so that later slides don't
// repeat it.
void RegionMenu::snapEnded() {
    snapTween_.reset();
    slideLock_ = false;
    strip_->setTouchable(true);
    updateRegionView();
    auto& ppm = GlobalValue::playerProManager;
    if (ppm && ppm->unlockNewRegion() && unlockShow_) {
        GameSoundManager::playSound("sfx_unlock_region");
        unlockShow_ = false;
        if (unlocked_ >= 1 && unlocked_ <= int(holders_.size()))
            holders_[size_t(unlocked_ - 1)]->unlockRegionTween(DRAG_DURATION);
    }
    // Cleared after every finished slide, with or without the effect, so the next setData opens on
    // the highest unlocked region.
    MenuSession::get().unlockNewRegion = false;
}

void RegionMenu::updateRegionView() {
    // current_ is -1 until setData runs, and the lookups below need a page of at least 1.
    current_ = std::max(current_, 1);
    if (current_ <= int(regions_.size()))
        setPartText(component("regionName_txt").get(),
                    GlobalValue::locString(regions_[size_t(current_ - 1)]->regionName));
    if (indicator_) indicator_->setCurrent(current_);
}

// Puts the strip on the current page without animation. It drops any running slide, so it has to
// release the slide lock itself instead of leaving that to snapEnded.
void RegionMenu::placeMap() {
    if (!strip_) return;
    platform::Tweener::main().killTweensOf(strip_.get());
    snapTween_.reset();
    slideLock_ = false;
    strip_->setX(-float(current_ - 1) * REGION_HOLDER_DIS_X);
    updateRegionView();
    updateHolders();
}

namespace {
std::string starText(const RegionObject& r) {
    return std::to_string(r.regionStarNum) + " / " + std::to_string(r.regionTotalStarNum);
}
} // namespace

std::shared_ptr<platform::DisplayObject> RegionMenu::starCounter(int regionIndex) const {
    if (regionIndex == 1) return starRegion_;
    // For an index below 2 the cast wraps to a huge number, but the test for 2 comes first, so it
    // is never used to read the vector.
    size_t at = size_t(regionIndex - 2);
    return regionIndex >= 2 && at < counters_.size() ? counters_[at] : nullptr;
}

void RegionMenu::updateHolders() {
    auto counterText = [](const std::shared_ptr<platform::DisplayObject>& counter, const RegionObject& r) {
        if (auto clip = std::dynamic_pointer_cast<pellix::VffClip>(counter))
            setPartText(clip->getProperty("starlevel_txt_top").get(), starText(r));
    };
    if (starRegion_ && !regions_.empty()) counterText(starRegion_, *regions_[0]);
    for (size_t i = 0; i < holders_.size(); ++i) {
        // Pages are built once in init while the region list is read again in setData; a page
        // without an entry in the list counts as locked.
        bool locked = i < regions_.size() ? regions_[i]->regionLocked : true;
        holders_[i]->lock(locked, int(i) + 1);
    }
    // Counters exist for regions 2 to top, region i at slot i - 2. With 3 regions unlocked, slots
    // 0 and 1 are kept and refreshed; a counter left for region 4 in slot 2 is removed. With no
    // regions top is 0, and the max calls below stop -1 from turning into a huge size_t, which
    // would leave old counters in place.
    const int top = std::min(unlocked_, int(regions_.size()));
    auto starClip = std::dynamic_pointer_cast<pellix::VffClip>(starRegion_);
    for (int i = 2; i <= top; ++i) {
        size_t at = size_t(i - 2);
        if (at >= counters_.size() || !counters_[at]) {
            if (!starClip) break;
            auto copy = starClip->clone();
            copy->setX(starRegionX_ + REGION_HOLDER_DIS_X * float(i - 1));
            copy->setY(starClip->y());
            copy->setScaleX(starClip->scaleX());
            copy->setScaleY(starClip->scaleY());
            strip_->addChild(copy);
            if (at >= counters_.size()) counters_.resize(at + 1);
            counters_[at] = copy;
        }
        counterText(counters_[at], *regions_[size_t(i - 1)]);
    }
    // Counters of regions now above the highest unlocked one go.
    for (size_t at = size_t(std::max(top - 1, 0)); at < counters_.size(); ++at)
        if (counters_[at]) counters_[at]->removeFromParent(true);
    if (counters_.size() > size_t(std::max(top - 1, 0))) counters_.resize(size_t(std::max(top - 1, 0)));
}

void RegionMenu::toTop() {
    SwipeableUI::toTop();
    if (MenuSession::get().unlockNewRegion && MenuSession::get().selectRegionObj) {
        const int selected = MenuSession::get().selectRegionObj->regionIndex;
        // The map is first placed on the page before the new region, then slides to it after the
        // delay. unlockShow_ is raised only after placeMap, and touches stay off until snapEnded
        // so that a drag can't break into the show.
        unlockShow_ = false;
        current_ = selected - 1;
        placeMap();
        strip_->setTouchable(false);
        unlockShow_ = true;
        current_ = selected;
        later(AUTO_OPEN_DELAY, [](RegionMenu& self) { self.snapSlide(); });
    } else {
        placeMap();
    }
    openByItself();
    if (GlobalValue::snManager) GlobalValue::snManager->showMessageOfTheDay();
}

// Schedules at most one menu, in this order: the out-of-content page, the promotion, the slot
// machine. Each is opened through later, so nothing opens if the map is disposed within the half
// second.
void RegionMenu::openByItself() {
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm) return;
    const int level = ppm->maxUnlockedLevelName();
    if (ppm->outOfContent()) {
        later(AUTO_OPEN_DELAY, [](RegionMenu&) {
            if (auto& p = GlobalValue::playerProManager) p->setOutOfContent(false);
            HowToPlayMenu::viewType = "Out Of Content";
            Navigator::get().changeMenu("FTUE/how_to_play", Navigator::GAME_MENU_SCENE);
        });
        return;
    }
    // The promotion opens by itself once per map at most, and only from its level on: asking
    // the promotion first could use up a one-time preview for nothing.
    if (!promotionOpened_ && level >= PROMOTION_LEVEL) {
        // A missing promotion is logged, and one that can't be shown is passed over; both cases go
        // on to the slot machine check.
        if (!promo_) {
            if (GlobalValue::errorManager) GlobalValue::errorManager->logError("No promo data found in runtime!");
        } else if (promo_->canShow()) {
            // Set when the opening is scheduled, not when it happens, so another toTop during the
            // delay can't schedule it twice.
            promotionOpened_ = true;
            later(AUTO_OPEN_DELAY, [](RegionMenu&) {
                if (auto& config = GlobalValue::configManager)
                    config->setNumber(ConfigManager::REGISTER_FILE, "lastPromotionTime",
                                      double(platform::MainLoop::instance().clock().wallMs()));
                Navigator::get().changeMenu(PROMOTION_MENU);
            });
            return;
        }
    }
    const int variant = GlobalValue::experimentManager
                            ? GlobalValue::experimentManager->getVariant(MenuScreen::SLOT_MACHINE_EXPERIMENT)
                            : 0;
    if (autoOpenSlotMachine && variant == 1 && level >= MenuSession::get().SLOT_MACHINE_UNLOCKED_LEVEL_INDEX &&
        GlobalValue::slotMachineManager && GlobalValue::slotMachineManager->freeSpinAvailable()) {
        if (auto* scene = menuScene()) scene->setInteractive(false);
        later(AUTO_OPEN_DELAY, [](RegionMenu&) {
            // Cleared only when the slot machine really opens; if the map goes away during the
            // delay, a later map may still try.
            autoOpenSlotMachine = false;
            Navigator::get().changeMenu(MenuScreen::SLOT_MACHINE_UINAME);
        });
    }
}

// Dampens a step more the further the strip is past an end. At stripX 100 a step of 20 becomes 20
// * 400 / 500 = 16. lastLeftEdge is 0 when the last page is in place and negative beyond it: at
// -250 a step of -20 becomes -10.
float RegionMenu::resist(float dx, float stripX, float lastLeftEdge) {
    // Past 500 px the factor would turn negative and move the strip against the finger.
    if (stripX + dx > 0) return dx * std::max(0.0f, (REGION_HOLDER_DIS_X - stripX) / REGION_HOLDER_DIS_X);
    if (lastLeftEdge + dx < 0) return dx * std::max(0.0f, (REGION_HOLDER_DIS_X + lastLeftEdge) / REGION_HOLDER_DIS_X);
    return dx;
}

void RegionMenu::swipping(platform::Point& offset) {
    if (!strip_) return;
    const float lastLeft = strip_->x() + REGION_HOLDER_DIS_X * float(std::max(int(holders_.size()) - 1, 0));
    // The offset is a reference, so the caller also sees the dampened step. The fraction is cut
    // off below, so a step under one pixel is stored as 0 and turns no page.
    offset.x = resist(offset.x, strip_->x(), lastLeft);
    if (!slideLock_) strip_->setX(strip_->x() + offset.x);
    lastStep_ = int(std::trunc(offset.x));
}

// Only the last step counts, not the length of the drag. Steps of 1 to 59 px turn one page, 60 to
// 89 two, and 0 none. A positive step moves the strip right and so leads to a lower region: from 3
// of 5, a step of -65 gives 3 + 2 = 5. The result is clamped to 1 even when there are no pages.
int RegionMenu::regionAfterDrag(int current, int lastStep, int count) {
    const int a = std::abs(lastStep);
    int move = (a > 0 && a < int(FLICK_UNIT)) ? 1 : int(std::floor(float(a) / FLICK_UNIT));
    int next = lastStep > 0 ? current - move : current + move;
    return std::clamp(next, 1, std::max(count, 1));
}

void RegionMenu::endSwipe(const platform::Touch& touch) {
    current_ = regionAfterDrag(current_, lastStep_, int(holders_.size()));
    snapSlide();
    SwipeableUI::endSwipe(touch);
}

void RegionMenu::navigateToUnlockedRegion() {
    // The highest unlocked region may lie beyond the pages built, so it is clamped to the last
    // page.
    current_ = std::clamp(unlocked_, 1, std::max(int(holders_.size()), 1));
    snapSlide();
}

void RegionMenu::holderTapped(RegionHolder& holder) {
    const int index = holder.regionIndex();
    // A tap on a locked page enters nothing and slides the map back to the highest unlocked
    // region.
    if (holder.locked()) {
        navigateToUnlockedRegion();
        return;
    }
    // The selection is stored before the menu change, so the session already names the region when
    // the level menu is requested.
    if (index >= 1 && index <= int(regions_.size())) MenuSession::get().selectRegionObj = regions_[size_t(index - 1)];
    Navigator::get().changeMenu(LEVEL_MENU);
    StatsTrackingManager::milestone("ui_nav_region_select", index);
}

void RegionMenu::onTouchEnded(platform::Event& event) {
    auto back = component("button_back");
    if (!back || event.currentTarget() != static_cast<platform::EventDispatcher*>(back.get())) return;
    // A drag that ends on the back button must not count as a press.
    if (_swipping) return;
    Navigator::get().changeMenu(Navigator::TITLE_MENU);
}

void RegionMenu::dispose() {
    if (disposed_) return;
    // The tween is killed before the strip it moves is disposed. The guard above makes a second
    // call do nothing, and the base class goes last, after this class has let go of its own
    // children.
    if (strip_) platform::Tweener::main().killTweensOf(strip_.get());
    snapTween_.reset();
    for (auto& h : holders_) h->dispose();
    holders_.clear();
    for (auto& c : counters_)
        if (c) c->dispose();
    counters_.clear();
    if (indicator_) indicator_->dispose();
    indicator_.reset();
    if (strip_) strip_->dispose();
    strip_.reset();
    starRegion_.reset();
    background_.reset();
    promo_.reset();
    SwipeableUI::dispose();
}

namespace {
// Registers the reset during static initialisation; the value itself is never read.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "RegionMenu", [] { RegionMenu::resetForTests(); });
} // namespace

} // namespace pondaro
