/*
 * Shows a promotion whose texts, picture address and button action come from the promo manager's
 * runtime data. init fills in the texts, starts the picture load and registers a frame listener.
 * The wait ends with the picture either loaded or given up, and the next frame then releases the
 * first slide-in; until that point showPanel only notes the request. A tap on the purchase button
 * runs the action named in the data, and once the panel is removed the menu named through setData,
 * if there is one, is opened again.
 */
#include "ui/PromotionMenu.h"

#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/StoreManager.h"
#include "objects/PromoObject.h"
#include "pellix/Pellix.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/Layer.h"
#include "pellix/display/VffClip.h"
#include "pellix/scene/BaseScene.h"
#include "pellix/scene/MainScene.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"

namespace pondaro {

namespace {
// Missing keys and nulls give an empty string and strings come back unquoted. Other values are
// written as JSON, so the number 5 becomes "5".
std::string text(const nlohmann::json& data, const char* key) {
    if (!data.is_object() || !data.contains(key)) return {};
    const auto& v = data[key];
    return v.is_string() ? v.get<std::string>() : (v.is_null() ? std::string() : v.dump());
}
} // namespace

PromotionMenu::PromotionMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

PromotionMenu::~PromotionMenu() { stopWatching(); }

void PromotionMenu::init() {
    // Without a promo manager data_ stays a JSON null: the texts and the picture address come out
    // empty, and act logs an error instead of acting.
    if (auto& pm = GlobalValue::promoManager) {
        promo_ = pm->getPromo();
        data_ = pm->getPromotionRuntimeData();
    }
    _comps = {"title_promotion", "button_purchase_ani", "button_close"};
    DialogUI::init();
    setPartText(component("title_promotion").get(), text(data_, "headerText"));
    if (auto action = componentAs<pellix::VffClip>("button_purchase_ani")) {
        // The clip is put on frame 2 to reach the over label and then on frame 1 for the up label,
        // which also leaves the button resting in its up state.
        action->gotoAndStop(2);
        if (auto over = action->getPropertyAs<pellix::VffClip>("button_PrivacPolicy"))
            setPartText(over->getProperty("txt_about_content02").get(), text(data_, "btnOverText"));
        action->gotoAndStop(1);
        if (auto up = action->getPropertyAs<pellix::VffClip>("button_purchase"))
            setPartText(up->getProperty("txt_about_content02").get(), text(data_, "btnUpText"));
    }
    auto* root = pellix::Pellix::current();
    pictureUrl_ = text(data_, root && root->isWeakDevice ? "imageLow" : "imageHigh");
    loader_ = pellix::ImageLoader::create();
    // The listener is added before load is called, so a picture that completes at once is still
    // noticed.
    completeToken_ =
        _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(loader_),
                              pellix::ImageLoader::COMPLETE, [this](platform::Event&) { onPictureLoaded(); });
    // The picture comes only through the loader, which fetches http and https addresses alone.
    if (pictureUrl_.empty()) {
        giveUpPicture();
    } else {
        loader_->load(pictureUrl_);
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        // The timer is not cancelled when the dialog closes. The callback holds only a weak
        // pointer and does nothing once the dialog is gone, disposed or has its picture.
        auto late = [weak] {
            if (auto self = std::static_pointer_cast<PromotionMenu>(weak.lock());
                self && !self->disposed_ && !self->pictureLoaded_)
                self->giveUpPicture();
        };
        if (GlobalValue::timer)
            waitTimer_ = GlobalValue::timer->delayCallBack(late, PICTURE_WAIT_MS, true);
        else
            platform::MainLoop::instance().setTimeout(PICTURE_WAIT_MS, late);
    }
    // The showing is counted while the dialog is being built, before the panel slides in.
    if (promo_) {
        promo_->sendStat(PromoObject::STAT_PROMO_SHOW);
        promo_->setLastSeenAsNow();
    }
    // The drawing step: the first frame with the picture in (or given up) starts the slide-in.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    loop_ = platform::MainLoop::instancePtr();
    frameListener_ = platform::MainLoop::instance().addFrameListener([weak](int64_t) {
        if (auto self = std::static_pointer_cast<PromotionMenu>(weak.lock()); self && !self->disposed_) self->onFrame();
    });
}

// The first outcome wins: a picture that arrives after the wait ran out is ignored, so it cannot
// appear in a panel already shown without it.
void PromotionMenu::onPictureLoaded() {
    if (pictureLoaded_ || pictureGivenUp_ || disposed_) return;
    pictureLoaded_ = true;
    if (_bg && loader_) {
        const float w = loader_->width(), h = loader_->height();
        // Centres the picture in PRODUCTE_RE without scaling it. A 500 by 300 picture gets x = 58
        // + (518 - 500) / 2 = 67 and y = 248 + (369 - 300) / 2 = 282.5.
        loader_->setX(PRODUCTE_RE.x + (PRODUCTE_RE.width - w) / 2);
        loader_->setY(PRODUCTE_RE.y + (PRODUCTE_RE.height - h) / 2);
        // The clip's children are the elements it shows, held in its layers: the picture goes
        // just below the second from the top (under the action and close buttons, over the
        // panel and the picture box), into that element's layer.
        std::vector<std::shared_ptr<platform::DisplayObject>> drawn;
        for (const auto& layer : _bg->layers())
            for (int i = 0; i < int(layer->numChildren()); ++i) drawn.push_back(layer->getChildAt(i));
        // With fewer than two elements there is nothing to go below, and the picture becomes the
        // clip's bottom child.
        const auto below = drawn.size() >= 2 ? drawn[drawn.size() - 2] : nullptr;
        auto* holder = below ? below->parent() : nullptr;
        if (holder)
            holder->addChildAt(loader_, holder->getChildIndex(below.get()));
        else
            _bg->addChildAt(loader_, 0);
    }
}

void PromotionMenu::giveUpPicture() {
    if (pictureLoaded_ || pictureGivenUp_) return;
    pictureGivenUp_ = true;
}

void PromotionMenu::onFrame() {
    // A fetch that ended without a picture (refused address, failed download) gives up too.
    if (!pictureLoaded_ && !pictureGivenUp_ && loader_ && !loader_->isFetching() && !loader_->loaded() &&
        !pictureUrl_.empty())
        giveUpPicture();
    // Keeps waiting until the picture is settled one way or the other, and lets the part below run
    // only once.
    if (shownOnce_ || !(pictureLoaded_ || pictureGivenUp_)) return;
    shownOnce_ = true;
    stopWatching();
    // The base showPanel is called directly because the request has already been held back. If the
    // dialog has no parent nothing slides now, but shownOnce_ is set, so a later showPanel goes
    // straight through.
    if (waitingForSlide_ || parent()) {
        waitingForSlide_ = false;
        if (parent()) DialogUI::showPanel();
    }
}

// Can be called repeatedly: a zero id means no listener is registered, and the weak loop pointer
// covers a main loop that has already been destroyed.
void PromotionMenu::stopWatching() {
    if (auto loop = loop_.lock(); loop && frameListener_ != 0) loop->removeFrameListener(frameListener_);
    frameListener_ = 0;
}

void PromotionMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // Data of another type leaves the stored menu id as it was.
    if (const auto* id = std::any_cast<std::string>(&data)) backMenuId_ = *id;
}

void PromotionMenu::toTop() {
    if (showTween) {
        DialogUI::toTop();
        return;
    }
    // Back after a purchase: in place at once.
    DialogUI::toTop();
    // These calls have to follow the base toTop, so that a slide it queued or started is undone
    // before the panel is put at its shown position. showTween is then set back to true, so just
    // this one return skips the animation.
    cancelPendingShow();
    stopSlide();
    setX(float(_show_X));
    setTouchable(true);
    showTween = true;
}

void PromotionMenu::showPanel() {
    if (!shownOnce_) {
        // The first frame with the picture starts it.
        waitingForSlide_ = true;
        return;
    }
    DialogUI::showPanel();
}

void PromotionMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    // A component that is missing from the clip matches no target.
    auto is = [&](const char* name) {
        auto c = component(name);
        return c && static_cast<platform::EventDispatcher*>(c.get()) == target;
    };
    if (is("button_close")) {
        // Closing with the button counts as ignoring the promotion, while the accepting actions in
        // act record their own statistic.
        hidePanel();
        if (promo_) {
            promo_->sendStat(PromoObject::STAT_PROMO_IGNORED);
            promo_->setLastSeenAsNow();
        }
    } else if (is("button_purchase_ani")) {
        act();
    }
}

// Turns the action name from the data into a purchase or a free power-up. An unknown name returns
// early and leaves the dialog open with nothing recorded.
void PromotionMenu::act() {
    if (!data_.is_object()) {
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError("PromtionMenu could not get valid promotionData from RUNTIME");
        return;
    }
    const std::string action = text(data_, "actionButton");
    auto& ppm = GlobalValue::playerProManager;
    std::string stat;
    if (action == "buyBundle") {
        auto* main = Navigator::current();
        // The mask goes over the running scene before the purchase starts. This branch returns
        // without hiding the panel or recording an acceptance.
        if (auto scene = main ? main->runningScene() : nullptr; scene && MenuSession::get().menuMask)
            scene->addChild(MenuSession::get().menuMask);
        if (GlobalValue::storeKitManager) GlobalValue::storeKitManager->purchasePromotionProduct();
        return;
    }
    if (action == "progressive_bff_powerup") {
        if (ppm) ppm->updatePowerupAddFriends(2);
        stat = "STAT_PROMO_ACCEPTED";
    } else if (action == "welcome_screen") {
        stat = "STAT_WS_ACCEPTED";
    } else if (action == "welcome_screen_ea") {
        if (ppm) ppm->updatePowerupExtendedGuide(3);
        stat = "STAT_WS_ACCEPTED";
    } else if (action == "welcome_screen_eb") {
        if (ppm) ppm->updatePowerupExtraBubbles(3);
        stat = "STAT_WS_ACCEPTED";
    } else {
        return;
    }
    hidePanel();
    (void)stat;
    if (promo_) {
        promo_->setLastAcceptedAsNow();
        promo_->sendStat(stat);
    }
}

void PromotionMenu::removePanel() {
    DialogUI::removePanel();
    if (!backMenuId_.empty())
        if (auto* main = Navigator::current()) main->changeMenu(backMenuId_);
}

// The frame listener goes first so that no frame works on a released loader. Later calls return at
// once.
void PromotionMenu::dispose() {
    if (disposed_) return;
    stopWatching();
    if (loader_) loader_->dispose();
    loader_.reset();
    promo_.reset();
    DialogUI::dispose();
}

namespace {
// The constant exists for the side effect of its initializer, which registers the reset that turns
// showTween back on.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "PromotionMenu", [] { PromotionMenu::resetForTests(); });
} // namespace

} // namespace pondaro
