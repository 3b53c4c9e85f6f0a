/*
 * Plays a non-looping animation three times by restarting it when it completes, then clears
 * _enabled. playAnim() starts the count but does not set _enabled; that is left to enabled().
 */
#include "game/objects/MonkeyShocked.h"

#include "game/objects/ShooterArt.h"
#include "pellix/display/Animation.h"
#include "pellix/event/EventManager.h"
#include "platform/display/MovieClip.h"

namespace pondaro {

MonkeyShocked::MonkeyShocked() : GameObject("MonkeyShocked"), _em(std::make_unique<pellix::EventManager>()) {
    _anim = shooterArt("BallAnimation2", "monkey_shocked");
    if (_anim) {
        _anim->setLoop(false);
        _anim->setX(-_anim->width() / 2);
        _anim->setY(0);
        addChild(_anim);
    }
    setPosition(MONKEY_X, MONKEY_Y, 0);
}

MonkeyShocked::~MonkeyShocked() {
    if (_em) _em->dispose();
}

void MonkeyShocked::playAnim() {
    _curTimes = 1;
    // Without its picture there is nothing to wait for: a cloud waiting on the shocked monkey
    // would otherwise keep firing closed for the rest of the level.
    if (!_anim) {
        _enabled = false;
        return;
    }
    // A second listener would count each pass twice and end the run early.
    if (!_em->hasEventListener(_anim.get(), platform::MovieClip::COMPLETE))
        _em->addEventListener(_anim, platform::MovieClip::COMPLETE, this,
                              [this](platform::Event&) { onAnimComplete(); });
    _anim->gotoAndPlay(1);
}

void MonkeyShocked::onAnimComplete() {
    // _curTimes is the number of the pass that just ended: passes 1 and 2 start another, and pass
    // 3 disables the object.
    if (_curTimes >= PLAY_TIMES) {
        _enabled = false;
        return;
    }
    ++_curTimes;
    if (_anim) _anim->gotoAndPlay(1);
}

// Ends the playback and the counting but leaves _enabled and _curTimes as they were.
void MonkeyShocked::stopAnim() {
    if (!_anim) return;
    _em->removeEventListener(_anim.get(), platform::MovieClip::COMPLETE, this);
    _anim->gotoAndStop(1);
}

void MonkeyShocked::dispose() {
    // The listener captures this, so it must go before the object does.
    if (_em) _em->removeAllListener();
    GameObject::dispose();
}

} // namespace pondaro
