/*
 * Gives a screen its clip from a pack by menu id and offers helpers that read or write text in a
 * part of unknown kind. GenericMenu adds the shared background and logo behind that clip.
 */
#include "ui/base/BaseUI.h"

#include <algorithm>

#include "kit/Navigator.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "ui/CommonScreen.h"

namespace pondaro {

namespace {
std::shared_ptr<pellix::VffClip> clipOf(const std::shared_ptr<pellix::VffResource>& pack, const std::string& name) {
    return pack ? pack->getInstance(name) : nullptr;
}
} // namespace

// The base class is initialised first, so clipOf() reads both arguments before they are moved into
// the members.
BaseUI::BaseUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : TouchableDisplayObject(clipOf(pack, uiName)), _bgResource(std::move(pack)), _uiName(std::move(uiName)) {
    setName(_uiName);
}

BaseUI::~BaseUI() = default;

void BaseUI::toTop() {
    // The last index is in front: among four children the screen moves to 3. onRaised() runs even
    // without a parent.
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
    onRaised();
}

void BaseUI::dispose() {
    if (disposed_) return;
    TouchableDisplayObject::dispose();
    _bgResource.reset();
}

// In a container the text goes into every field found at any depth, not just the first.
void BaseUI::setPartText(platform::DisplayObject* part, const std::string& text) {
    if (!part) return;
    if (auto* tf = dynamic_cast<pellix::TextField*>(part))
        tf->setText(text);
    else if (auto* ptf = dynamic_cast<platform::TextField*>(part))
        ptf->setText(text);
    else if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(part))
        for (const auto& c : box->children()) setPartText(c.get(), text);
}

std::string BaseUI::partText(platform::DisplayObject* part) {
    if (auto* tf = dynamic_cast<pellix::TextField*>(part)) return tf->text();
    if (auto* ptf = dynamic_cast<platform::TextField*>(part)) return ptf->text();
    // Searches depth first and returns the first text that is not empty, so blank fields are
    // passed over.
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(part))
        for (const auto& c : box->children())
            if (auto t = partText(c.get()); !t.empty()) return t;
    return {};
}

void BaseUI::showPartFrame(platform::DisplayObject* part, int frame) {
    if (auto* clip = dynamic_cast<pellix::VffClip*>(part)) clip->gotoAndStop(frame);
}

void GenericMenu::init() {
    BaseUI::init();
    auto* common = CommonScreen::current();
    if (!common) return;
    int at = 0;
    // Both go in below the timeline. The logo lands at 1, over the background, or at 0 when there
    // is none.
    if (auto bg = common->getMenuBackground(_uiName)) addChildAt(bg, at++);
    if (_uiName == Navigator::TITLE_MENU)
        if (auto logo = common->monkeyLogo()) addChildAt(logo, at);
}

} // namespace pondaro
