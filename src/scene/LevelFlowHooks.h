#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace pondaro {

class Ball;
class Cloud;
class GuideMode;
class ILevelMenu;

// The level flow's pieces that the scene drives (aim guides, tutorial, fire mode, floating
// texts, the HUD panels, clouds), reached through slots their owners fill at start-up. An
// empty slot is the least behaviour that keeps a level playable: no guide, no tutorial, no
// text, panels that stay as they are.
struct LevelFlowHooks {
    // "DefaultGuideMode" or "PrecisionGuideMode".
    static inline std::function<std::shared_ptr<GuideMode>(const std::string& name)> createGuideMode;
    // Makes the level's tutorial for the level's short name and answers its sprite.
    static inline std::function<std::shared_ptr<platform::Sprite>(const std::string& levelShortName)> startTutorial;
    // dismissFTUE (none, type) of the level's tutorial.
    static inline std::function<bool(const std::string& dismissType)> dismissTutorial;
    static inline std::function<void(const std::string& trigger)> showTutorialTrigger;
    static inline std::function<void()> endTutorial;
    // The fire mode's current fire ball.
    static inline std::function<void(Ball* ball)> setFireBall;
    // EffectManager.showTxt (text, newText) at the field centre.
    static inline std::function<void(const std::string& text, bool newText)> showTxt;
    // Shows (true) or removes (false) a HUD side panel; whether it is out.
    static inline std::function<void(ILevelMenu& panel, bool show)> showPanel;
    static inline std::function<bool(ILevelMenu& panel)> panelShown;
    static inline std::function<void(Cloud& cloud, double delta)> updateCloud;

    static void resetForTests();
};

} // namespace pondaro
