/*
 * Picks the buttons among the bound children by name prefix and turns their touch events into
 * frames, a sound and a tap. bindComponent puts the listener on the button itself, so the event's
 * current target tells onTouch which button it is, and the same event goes on to onTouchEnded.
 */
#include "ui/base/TouchableDisplayObject.h"

#include "kit/GameSoundManager.h"
#include "pellix/display/VffClip.h"
#include "platform/display/TouchEvent.h"

namespace pondaro {

void TouchableDisplayObject::bindComponent(const std::string& name,
                                           const std::shared_ptr<platform::DisplayObject>& child) {
    _components[name] = child;
    // The prefix is case-sensitive: "button_ok" passes, "ok_button" and "Button_ok" do not and are
    // made untouchable.
    if (name.compare(0, 6, "button") != 0) {
        child->setTouchable(false);
        return;
    }
    // One handler per button, however often init runs.
    _em->addEventListener(child.get(), platform::TouchEvent::TOUCH, child.get(),
                          [this](platform::Event& e) { onTouch(e); });
    showFrame(child.get(), TOUCH_UP_FRAME);
    child->setTouchable(true);
}

void TouchableDisplayObject::showFrame(platform::DisplayObject* button, int frame) {
    // A button that is not a VffClip keeps its look but still reports taps.
    if (auto* clip = dynamic_cast<pellix::VffClip*>(button)) clip->gotoAndStop(frame);
}

void TouchableDisplayObject::onTouch(platform::Event& event) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto* button = dynamic_cast<platform::DisplayObject*>(event.currentTarget());
    if (!touchEvent || !button) return;
    const platform::Touch* touch = touchEvent->getTouch(button);
    if (!touch) {
        showFrame(button, TOUCH_UP_FRAME); // the pointer left it: no tap
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showFrame(button, TOUCH_OVER_FRAME);
    } else if (touch->phase == platform::TouchPhase::Ended) {
        GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
        showFrame(button, TOUCH_UP_FRAME);
        onTouchEnded(event);
    }
}

} // namespace pondaro
