/*
 * Shows one region's levels as pages of cards over a background picture loaded at run time.
 * setData() picks the region, starts the background load through updateBackground() and lays out
 * the first page with refill(). Swipes end in nextPage() or prevPage(), which change page_ and let
 * slidePage() run the animation and refill the cards halfway. Two things guard the delayed
 * answers: load_ numbers each background load so that older answers are dropped, and the alive_
 * watch stops callbacks once dispose() has run. The atlas itself sits in MenuSession, not in the
 * menu.
 */
#include "ui/LevelNavigationMenu.h"

#include <cmath>

#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "objects/RegionObject.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/MainLoop.h"
#include "platform/display/Image.h"
#include "platform/display/Touch.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CommonScreen.h"
#include "ui/GameLoading.h"
#include "ui/LevelCard.h"

namespace pondaro {

namespace {
constexpr float PRODUCTION_WIDTH = 640;
constexpr float PRODUCTION_HEIGHT = 960;

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<LevelNavigationMenu>();
    return logger;
}

// Can be null when no common screen is up, so callers test the result before using it.
CommonScreen* common() { return CommonScreen::current(); }
} // namespace

LevelNavigationMenu::LevelNavigationMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : SwipeableUI(std::move(pack), std::move(uiName)) {}

LevelNavigationMenu::~LevelNavigationMenu() = default;

void LevelNavigationMenu::init() {
    _comps = {"levelSelection", "regionIndicator", "regionName_txt"};
    SwipeableUI::init();
    selection_ = componentAs<pellix::VffClip>("levelSelection");
    firstDot_ = componentAs<pellix::VffClip>("regionIndicator");
    if (selection_) {
        // Read before any slide moves the clip: this is the x that the second half of slidePage()
        // returns to.
        restX_ = selection_->x();
        selection_->setTouchable(true);
    }
    if (firstDot_) firstDot_->gotoAndStop(2);
    _swipeRange = {0, 0, PRODUCTION_WIDTH, PRODUCTION_HEIGHT};
    // Takes the clips "level1" to "level12" and skips a missing one, so cards_ can hold fewer than
    // LEVEL_NUM entries; refill() therefore loops over cards_.size().
    for (int k = 1; k <= LEVEL_NUM && selection_; ++k) {
        auto clip = selection_->getPropertyAs<pellix::VffClip>("level" + std::to_string(k));
        if (!clip) continue;
        auto card = BaseDisplayObject::create<LevelCard>(clip, nullptr, k);
        selection_->addChild(card);
        cards_.push_back(card);
    }
}

std::string LevelNavigationMenu::atlasName(int regionIndex) {
    auto* root = pellix::Pellix::current();
    std::string name = "Region_" + std::to_string(regionIndex);
    if (root && root->isWeakDevice) name += "256";
    return name;
}

void LevelNavigationMenu::setData(const std::any& data) {
    SwipeableUI::setData(data);
    // The pointer form of any_cast gives null instead of throwing when the data holds another
    // type; the menu then keeps the region it already shows.
    const auto* region = std::any_cast<std::shared_ptr<RegionObject>>(&data);
    if (!region || !*region) return;
    setPartText(component("regionName_txt").get(), GlobalValue::locString((*region)->regionName));
    // Must come before refill(), which finds its levels by the regionIndex_ set here.
    updateBackground((*region)->regionIndex);
    page_ = 1;
    refill();
}

void LevelNavigationMenu::updateBackground(int regionIndex) {
    // The region already shown is not loaded again, unless its last load failed.
    if (regionIndex == regionIndex_ && !backgroundFailed_) return;
    backgroundFailed_ = false;
    if (background_) background_->removeFromParent(true);
    background_.reset();
    regionIndex_ = regionIndex;
    const std::string name = atlasName(regionIndex);
    const std::string path = "assets/RegionMap/" + name + ".xml";
    auto& res = GlobalValue::resManager;
    // This slot is shared through the session, and dispose() leaves it filled, so a later menu for
    // the same region can reuse the atlas. An atlas with another id is unregistered and disposed
    // before the new one takes its place.
    auto& slot = MenuSession::get().selectedRegionImageResource;
    if (slot && slot->id != name) {
        if (res) res->unregisterDynamicAtlasImageResource(slot);
        slot->dispose();
        slot.reset();
    }
    if (!slot) {
        slot = std::make_shared<pellix::ImageResource>(path);
        slot->id = name;
        if (res) res->registerDynamicAtlasImageResource(slot);
    }
    // The callbacks below carry this number. If region 2 starts load 1 and region 3 then starts
    // load 2, the late answer for load 1 no longer equals load_ and is ignored.
    const uint64_t load = ++load_;
    // Both flags are cleared before the request goes out, so even an answer that comes at once
    // finds them ready. The loading screen closes when the second of the two turns true: a picture
    // after 300 ms waits until 1000 ms, one after 1500 ms closes it on arrival.
    pictureIn_ = false;
    minimumOver_ = false;
    if (auto* c = common()) c->showLoading();
    auto watch = alive_.watch();
    auto minimum = [this, watch, load] {
        if (watch.alive()) minimumPassed(load);
    };
    if (GlobalValue::timer)
        GlobalValue::timer->delayCallBack(minimum, MIN_LOADING_MS, true);
    else
        platform::MainLoop::instance().setTimeout(MIN_LOADING_MS, minimum);
    if (!res) {
        pictureFailed("no resource manager", load);
        return;
    }
    res->getDynamicAtlasImageResource(
        slot,
        [this, watch, name, load](const std::shared_ptr<pellix::ImageResource>& atlas) {
            if (watch.alive()) pictureArrived(atlas, name, load);
        },
        [watch, load, this](platform::Event& e) {
            if (!watch.alive() || load != load_) return;
            auto* c = common();
            // Null when the event carries no double, and the bar then stays where it is. A
            // fraction of 0.5 shows as 50.
            const double* fraction = e.dataAs<double>();
            if (c && c->gameLoading() && fraction) c->gameLoading()->updateProgressBar(int(*fraction * 100));
        },
        [this, watch, load](const std::string& message) {
            if (watch.alive()) pictureFailed(message, load);
        });
}

// An atlas that is null or lacks the picture is logged but still counts as arrived; otherwise the
// loading screen would never close.
void LevelNavigationMenu::pictureArrived(const std::shared_ptr<pellix::ImageResource>& atlas, const std::string& name,
                                         uint64_t load) {
    if (load != load_) return;
    pictureIn_ = true;
    if (background_) background_->removeFromParent(true);
    background_ = atlas ? atlas->getResource(name) : nullptr;
    if (background_) {
        background_->setWidth(PRODUCTION_WIDTH);
        background_->setHeight(PRODUCTION_HEIGHT);
        // Index 0 puts the picture behind the cards and the dots.
        addChildAt(background_, 0);
    } else {
        log()->error("The region atlas " + name + " has no picture " + name);
    }
    if (minimumOver_)
        if (auto* c = common()) c->hideLoading();
}

// The page shows without its picture; the atlas leaves the run-time list so that the next
// showing of the region loads it again.
void LevelNavigationMenu::pictureFailed(const std::string& message, uint64_t load) {
    if (load != load_) return;
    // Retires the failed load's own number, so its minimum-time callback does nothing later. The
    // loading screen is hidden below without waiting for that minimum.
    ++load_;
    auto& slot = MenuSession::get().selectedRegionImageResource;
    const std::string name = atlasName(regionIndex_);
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError("The region background " + name + " did not load: " + message);
    else
        log()->error("The region background " + name + " did not load: " + message);
    // The id check keeps the atlas of a different region from being thrown away here.
    if (slot && slot->id == name) {
        if (GlobalValue::resManager) GlobalValue::resManager->unregisterDynamicAtlasImageResource(slot);
        slot->dispose();
        slot.reset();
    }
    backgroundFailed_ = true;
    if (auto* c = common()) c->hideLoading();
}

// The other half of pictureArrived(): whichever of the two runs second hides the loading screen.
void LevelNavigationMenu::minimumPassed(uint64_t load) {
    if (load != load_) return;
    minimumOver_ = true;
    if (pictureIn_)
        if (auto* c = common()) c->hideLoading();
}

// Rebuilds the dots and cards for page_. The levels come from the player's region with the same
// index, else from the region at that position in the list (index 3 reads regions[2]), else from
// the session's selected region if its index matches. With no levels found, the cards are all
// hidden.
void LevelNavigationMenu::refill() {
    std::vector<std::shared_ptr<LevelObject>> levels;
    if (auto& ppm = GlobalValue::playerProManager) {
        const auto& regions = ppm->myRegionData();
        for (const auto& r : regions)
            if (r && r->regionIndex == regionIndex_) levels = r->levelVect;
        if (levels.empty() && regionIndex_ >= 1 && size_t(regionIndex_) <= regions.size() &&
            regions[size_t(regionIndex_ - 1)])
            levels = regions[size_t(regionIndex_ - 1)]->levelVect;
    }
    if (levels.empty() && MenuSession::get().selectRegionObj &&
        MenuSession::get().selectRegionObj->regionIndex == regionIndex_)
        levels = MenuSession::get().selectRegionObj->levelVect;
    const int n = int(levels.size());
    // Rounds up: 24 levels give 35 / 12 = 2 pages, 25 give 36 / 12 = 3, and none give 0.
    pageCount_ = (n + LEVEL_NUM - 1) / LEVEL_NUM;
    // Starts at 1 because dots_[0] is firstDot_, which belongs to the layout and is the model for
    // the clones.
    for (size_t d = 1; d < dots_.size(); ++d) dots_[d]->removeFromParent(true);
    dots_.clear();
    if (firstDot_) {
        firstDot_->setVisible(pageCount_ >= 2);
        if (pageCount_ >= 2) {
            dots_.push_back(firstDot_);
            auto* holder = firstDot_->parent();
            for (int p = 2; p <= pageCount_; ++p) {
                auto dot = firstDot_->clone();
                // Dots stand DISTANCE apart, so the one for page 3 is 100 to the right of the
                // first.
                dot->setX(firstDot_->x() + DISTANCE * float(p - 1));
                dot->setY(firstDot_->y());
                dot->setVisible(true);
                if (holder) holder->addChild(dot);
                dots_.push_back(dot);
            }
        }
    }
    // The order matters: with no pages page_ first drops to 0 and is then lifted to 1, which keeps
    // the number computed below positive.
    if (page_ > pageCount_) page_ = pageCount_;
    if (page_ < 1) page_ = 1;
    for (size_t k = 0; k < cards_.size(); ++k) {
        // Level numbers count from 1 across pages: on page 2 the first card gets number 13, read
        // from levels[12].
        int number = (page_ - 1) * LEVEL_NUM + int(k) + 1;
        if (number <= n) {
            cards_[k]->setVisible(true);
            cards_[k]->setData(levels[size_t(number - 1)]);
        } else {
            cards_[k]->setVisible(false);
        }
    }
    // Frame 2 marks the current page, frame 1 the others.
    for (size_t d = 0; d < dots_.size(); ++d) dots_[d]->gotoAndStop(int(d) + 1 == page_ ? 2 : 1);
}

void LevelNavigationMenu::startSwipe(const platform::Touch&) {
    _swipping = true;
    for (auto& card : cards_) card->intoSwipeState();
}

// Releasing left of the starting point goes forward; any other release, the same x included, goes
// back.
void LevelNavigationMenu::endSwipe(const platform::Touch& touch) {
    _swipping = false;
    if (touch.globalX < _beginPos.x)
        nextPage();
    else
        prevPage();
    for (auto& card : cards_) card->outOfSwipeState();
}

// The caller has already changed page_. The clip slides out to outX, is refilled while away, jumps
// to inX and slides back to restX_. The lock holds through both tweens, 0.6 seconds in all, so
// that no second page change starts in between.
void LevelNavigationMenu::slidePage(float outX, float inX) {
    if (!selection_) return;
    slideLock_ = true;
    auto watch = alive_.watch();
    auto first = platform::Tweener::main().to(selection_, DRAG_DURATION, {{"x", double(outX)}});
    first->onComplete([this, watch, inX] {
        if (!watch.alive()) return;
        refill();
        selection_->setX(inX);
        auto second = platform::Tweener::main().to(selection_, DRAG_DURATION, {{"x", double(restX_)}});
        second->onComplete([this, watch] {
            if (watch.alive()) slideLock_ = false;
        });
    });
}

void LevelNavigationMenu::nextPage() {
    // With no levels pageCount_ is 0 and page_ is 1, so this also covers the empty region.
    if (slideLock_ || page_ >= pageCount_) return;
    ++page_;
    slidePage(-PRODUCTION_WIDTH, PRODUCTION_WIDTH);
}

void LevelNavigationMenu::prevPage() {
    if (slideLock_ || page_ <= 1) return;
    --page_;
    slidePage(PRODUCTION_WIDTH, selection_ ? -selection_->width() : -PRODUCTION_WIDTH);
}

void LevelNavigationMenu::dispose() {
    if (disposed_) return;
    // A load still under way would leave the loading screen up.
    if (load_ != 0 && !(pictureIn_ && minimumOver_))
        if (auto* c = common()) c->hideLoading();
    // From here on the pending load, timer and tween callbacks see a dead watch and return, so
    // they cannot touch the members released below.
    alive_.end();
    if (selection_) platform::Tweener::main().killTweensOf(selection_.get());
    for (auto& card : cards_) card->dispose();
    cards_.clear();
    // Only the clones are disposed here; firstDot_ is a part of the layout and is just let go.
    for (size_t d = 1; d < dots_.size(); ++d) dots_[d]->dispose();
    dots_.clear();
    if (background_) background_->removeFromParent(true);
    background_.reset();
    selection_.reset();
    firstDot_.reset();
    SwipeableUI::dispose();
}

} // namespace pondaro
