/*
 * Plays the win splash in two phases. setData picks the frames for the star count, hides the
 * extras, takes the star picture off the display and starts the monkey's rise; onArrived puts the
 * picture back and reveals the text. winStar_ keeps the picture alive while it has no parent.
 */
#include "ui/GreatJobMenu.h"

#include "manager/GlobalValue.h"
#include "pellix/Pellix.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

namespace {
// any_cast matches the exact type only, so each number type a caller may pass is tried in turn. A
// double is truncated, and any other type or an empty value counts as 0.
int starCount(const std::any& data) {
    if (auto* i = std::any_cast<int>(&data)) return *i;
    if (auto* u = std::any_cast<unsigned>(&data)) return static_cast<int>(*u);
    if (auto* l = std::any_cast<int64_t>(&data)) return static_cast<int>(*l);
    if (auto* d = std::any_cast<double>(&data)) return static_cast<int>(*d);
    return 0;
}
} // namespace

GreatJobMenu::GreatJobMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : BaseUI(std::move(pack), std::move(uiName)) {}

void GreatJobMenu::init() {
    _comps = {"win_monkey", "win_star", "stars", "greatJob_text"};
    BaseUI::init();
    showPartFrame(component("win_monkey").get(), 1);
    showPartFrame(component("win_star").get(), 1);
    winStar_ = component("win_star");
    ClipPath::setText(component("greatJob_text").get(), "txt_great_job", GlobalValue::locString("$greatJob"));
}

void GreatJobMenu::setData(const std::any& data) {
    BaseUI::setData(data);
    stars_ = starCount(data);
    arrived_ = false;
    auto monkey = component("win_monkey");
    if (auto s = component("stars")) s->setVisible(false);
    if (auto t = component("greatJob_text")) t->setVisible(false);
    if (stars_ >= 1 && stars_ <= 3) {
        showPartFrame(monkey.get(), stars_);
        showPartFrame(winStar_.get(), stars_);
    }
    if (winStar_) winStar_->removeFromParent();
    if (!monkey) return;
    auto* root = pellix::Pellix::current();
    monkey->setY(root ? float(root->productionHeight()) : 960.f);
    // A splash reopened during its rise must drop the old tween, or two would drive the same y.
    if (rise_) platform::Tweener::main().killTweensOf(monkey.get());
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    rise_ = platform::Tweener::main().to(monkey, TWEEN_DURATION, {{"y", 0}});
    // The callback holds the menu weakly, so a tween that ends after the menu is gone does
    // nothing.
    rise_->onComplete([weak] {
        if (auto self = std::static_pointer_cast<GreatJobMenu>(weak.lock())) self->onArrived();
    });
}

void GreatJobMenu::onArrived() {
    if (disposed_) return;
    arrived_ = true;
    rise_.reset();
    if (winStar_) addChild(winStar_);
    if (auto t = component("greatJob_text")) t->setVisible(true);
    if (auto s = component("stars")) s->setVisible(stars_ == 3);
}

void GreatJobMenu::dispose() {
    if (disposed_) return;
    if (auto monkey = component("win_monkey")) platform::Tweener::main().killTweensOf(monkey.get());
    rise_.reset();
    // Taken out before the base is disposed, so the picture can still be disposed afterwards.
    auto star = std::move(winStar_);
    BaseUI::dispose();
    // It may be off the display now, so the clip did not take it along.
    if (star) star->dispose();
}

} // namespace pondaro
