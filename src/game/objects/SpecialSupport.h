#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/objects/BallRef.h"
#include "kit/GameTweenManager.h"

namespace pellix {
class Animation;
}
namespace platform {
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace pondaro {

class Ball;

// The few level services every special bubble and the birds reach for: the scene's bus, the
// settings, sounds, art, the turn clock and the game clocks.
namespace special {

void sendGame(const std::string& type, nlohmann::json value = 0);
void sendBall(const std::string& type, Ball* ball);
void sendShake(double duration, double intensity, double frequency);

int settingInt(const std::string& key, int def);
double settingNumber(const std::string& key, double def);

void playSound(const std::string& id);

// A fresh instance of the named clip of an animation pack, or null when the pack or the clip
// is not loaded (headless tools run without art).
std::shared_ptr<pellix::Animation> animation(const std::string& pack, const std::string& clip);

// The launcher's launch count: the level's turn clock (0 without a launcher).
int launchCount();

// A game tween that changes no property: only its progress and callbacks count. Null without
// the level's tween manager.
GameTweenManager::TweenPtr timer(double seconds, std::function<void()> onUpdate, std::function<void()> onComplete);
void cancel(GameTweenManager::TweenPtr& tween);

// Runs fn on the level timer's next frame (a zero delay that does fire).
void nextTick(std::function<void()> fn);

// A reference to this use of the ball; empty for a ball no shared pointer owns.
BallRef refOf(Ball* ball);

// [0, 1) from the level's board stream.
double random();

// One step of a lightning bolt on show (the cloud's and the lightning bubble's): the bolt changes
// frame every 4 to 7 steps, the screen flash shows on the steps from the third on.
void flickerBolt(int& flicker, int& nextFrameToggle, pellix::Animation* bolt, platform::DisplayObject* flash);
// The bolt's screen flash on the scene: a faint cover of the whole screen, hidden until the
// flicker shows it.
void addBoltFlash(const std::shared_ptr<platform::DisplayObject>& flash, platform::DisplayObjectContainer& scene);

} // namespace special
} // namespace pondaro
