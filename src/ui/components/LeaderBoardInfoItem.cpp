/*
 * Shows one entry of the strip and hides the parts that have left the window. The unrounded x held
 * here is the source of the clip's position, so movement must go through updatePosition. A refill
 * writes the texts at once, while the portrait stays hidden until the loader reports it complete,
 * unless that same picture is already loaded.
 */
#include "ui/components/LeaderBoardInfoItem.h"

#include <cmath>

#include "manager/GlobalValue.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/Address.h"
#include "platform/ResetList.h"
#include "ui/base/BaseUI.h"
#include "ui/components/ClipPath.h"

namespace pondaro {

LeaderBoardInfoItem::LeaderBoardInfoItem(std::shared_ptr<pellix::VffClip> clip, int index)
    : Component(std::move(clip)), index_(index) {}

void LeaderBoardInfoItem::init() {
    _comps = {"image_jiangbei", "leaderbord_info"};
    Component::init();
    if (_bg) x_ = _bg->x();
    for (const char* name : {"image_jiangbei", "leaderbord_info"})
        if (auto part = component(name)) part->setTouchable(true);
    // The portrait sits behind the cup.
    loader_ = pellix::ImageLoader::create();
    loader_->setTouchable(false);
    if (auto holder = componentAs<pellix::VffClip>("image_jiangbei")) {
        // Inserting at the cup's own index pushes the cup one place forward, which leaves the
        // portrait behind it. If the cup is not a direct child, the portrait goes on top.
        auto cup = holder->getProperty("jiangbei");
        int at = cup && cup->parent() == holder.get() ? holder->getChildIndex(cup.get()) : holder->numChildren();
        holder->addChildAt(loader_, at < 0 ? holder->numChildren() : at);
    }
    applyVisibility();
}

float LeaderBoardInfoItem::bgPositionX() const { return static_cast<float>(x_); }

void LeaderBoardInfoItem::updatePosition(double dx) {
    x_ += dx;
    if (_bg) _bg->setX(static_cast<float>(x_));
    applyVisibility();
}

// Portrait and texts have separate ranges because they sit at different places in the clip: at x
// 250 only the portrait shows, at x -200 only the texts. The lower limits are included, the upper
// ones are not.
void LeaderBoardInfoItem::applyVisibility() {
    const bool portrait = x_ >= -140 && x_ < 310;
    const bool texts = x_ >= -240 && x_ < 212;
    if (auto p = component("image_jiangbei")) p->setVisible(portrait);
    if (auto t = component("leaderbord_info")) t->setVisible(texts);
}

std::string LeaderBoardInfoItem::rankText(int rank) {
    static const char* const ranks[] = {"1st", "2nd", "3rd", "4th", "5th"};
    return rank >= 1 && rank <= 5 ? ranks[rank - 1] : std::to_string(rank) + "th";
}

std::string LeaderBoardInfoItem::fallbackPicture(const std::string& snid) {
    if (snid.empty() || snPictureHost.empty()) return {};
    // Digits alone are accepted, so the id stays a single path segment and cannot bring in a slash
    // or a query of its own.
    for (char c : snid)
        if (c < '0' || c > '9') return {};
    if (platform::address::scheme(snPictureHost) != "https" || platform::address::host(snPictureHost).empty())
        return {};
    // Trailing slashes are cut so that exactly one separates the host from the id.
    std::string host = snPictureHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/" + snid + "/picture?type=square";
}

// Rank, name and score are reset first, so a null entry leaves the rank with an empty name and a
// score of 0.
void LeaderBoardInfoItem::updateInfo(const Entry* entry, int rank) {
    auto info = component("leaderbord_info");
    ClipPath::setText(info.get(), "txt_friend_rank", rankText(rank));
    ClipPath::setText(info.get(), "txt_friend_name", "");
    ClipPath::setText(info.get(), "txt_friend_score", "0");
    auto holder = component("image_jiangbei");
    if (auto cup = ClipPath::find(holder.get(), "jiangbei")) {
        cup->setVisible(rank >= 1 && rank <= 3);
        if (rank >= 1 && rank <= 3) BaseUI::showPartFrame(cup.get(), rank);
    }
    if (!entry) return;
    // Fractions are cut, so 1234.9 shows as 1234; an infinite or undefined score shows 0.
    const double whole = std::trunc(entry->score);
    ClipPath::setText(info.get(), "txt_friend_score",
                      std::isfinite(whole) && whole != 0 ? GlobalValue::transformNumber(whole) : "0");
    ClipPath::setText(info.get(), "txt_friend_name", entry->firstName.empty() ? entry->name : entry->firstName);
    const std::string address = entry->picSquare.empty() ? fallbackPicture(entry->snid) : entry->picSquare;
    if (!loader_) return;
    // An entry without a picture shows the empty frame, not the picture of the entry before.
    loader_->setVisible(!address.empty() && address == loader_->url() && loader_->loaded());
    if (address.empty()) return;
    // Refills reuse the same loader, so the listener is added once; a second one would run the
    // handler twice per picture. It is in place before load so that no completion is missed.
    if (!loaderListening_) {
        _em->addEventListener(loader_.get(), pellix::ImageLoader::COMPLETE,
                              [this](platform::Event&) { onPictureLoaded(); });
        loaderListening_ = true;
    }
    // The loader takes only web addresses and asset paths inside the application.
    loader_->load(address, static_cast<int>(SN_IMAGE_RECT.width), static_cast<int>(SN_IMAGE_RECT.height));
}

void LeaderBoardInfoItem::onPictureLoaded() {
    if (!loader_) return;
    loader_->setVisible(true);
    loader_->setX(SN_IMAGE_RECT.x);
    loader_->setY(SN_IMAGE_RECT.y);
    // The size goes on the image and the position on the loader. Every picture is set to 86 by 86,
    // whatever its own size.
    if (auto& image = loader_->image()) {
        image->setWidth(SN_IMAGE_RECT.width);
        image->setHeight(SN_IMAGE_RECT.height);
    }
}

void LeaderBoardInfoItem::dispose() {
    if (disposed_) return;
    Component::dispose();
    if (loader_) loader_->dispose();
    loader_.reset();
}

namespace {
// The picture host is shared by all entries. Once the reset has cleared it, fallbackPicture
// answers an empty text until a host is set again.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "LeaderBoardInfoItem", [] { LeaderBoardInfoItem::snPictureHost.clear(); });
} // namespace

} // namespace pondaro
