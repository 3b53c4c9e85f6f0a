#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/MainLoop.h"

namespace platform {
class Sprite;
class TextField;
class XmlDocument;
} // namespace platform

namespace pondaro {

struct FTUEObject;
}
namespace platform {
class DisplayObject;
}
namespace pondaro {

// The level's tutorial: the steps of the running level, shown by triggers, closed by dismisses.
class FTUEManager {
public:
    static inline const std::string FTUE_TYPE_MENU = "DialogMenu";
    static inline const std::string FTUE_TYPE_ARROW = "Arrow";
    static inline const std::string FTUE_TYPE_ROTATIONARROW = "RotationArrow";
    static inline const std::string FTUE_TYPE_BOARD = "Board";
    static inline const std::string TRIGGER_TYPE_AUTO_START = "AutoStart";
    static inline const std::string TRIGGER_TYPE_CLOSE_MENU = "CloseMenu";
    static inline const std::string TRIGGER_TYPE_EARNED_STAR = "EarnFirstStar";
    static inline const std::string TRIGGER_TYPE_ON_FIRE = "On Fire";
    static inline const std::string TRIGGER_TYPE_INTERACTIVE = "InterAcitveStart";
    static inline const std::string DISMISS_TYPE_TIME_COUNT = "TimeCountDismiss";
    static inline const std::string DISMISS_TYPE_INTERACTIVE_AIMING = "InteractiveAiming";
    static inline const std::string DISMISS_TYPE_INTERACTIVE_SHOOTING = "InteractiveShooting";
    static constexpr double AIMING_FTUE_SLIDE_DISTANCE = 10;
    static inline const std::string HOW_TO_PLAY = "How to play";
    static inline const std::string HUMMING_BIRDS = "Humming Birds";
    static inline const std::string ON_FIRE_MODE = "On Fire Mode";
    static inline const std::string BUBBLE_FROM_FRIENDS = "Bubble from friends";
    static inline const std::string OUT_OF_CONTENT = "Out Of Content";
    static inline const std::string POWER_UPS = "Power ups";

    // The level's short name: its name without "LEVEL_".
    explicit FTUEManager(const std::string& levelShortName);
    ~FTUEManager();

    const std::shared_ptr<platform::Sprite>& FTUESprite() const { return _FTUESprite; }
    void setFTUESprite(std::shared_ptr<platform::Sprite> sprite) { _FTUESprite = std::move(sprite); }
    void showFTUEByTrigger(const std::string& trigger = TRIGGER_TYPE_AUTO_START);
    // With a step: closes it now. Without one: schedules the closing of the first shown step
    // with that dismiss word; false when there is none.
    bool dismissFTUE(FTUEObject* step, const std::string& dismiss = DISMISS_TYPE_TIME_COUNT);
    const std::vector<std::shared_ptr<FTUEObject>>& steps() const { return _FTUEVec; }
    void dispose();

    // The script used in place of the resource "FTUE" (tests and tools); reset between tests.
    static inline std::shared_ptr<platform::XmlDocument> s_script;
    // Reads the steps of one level from a script; unknown types and words are skipped with a
    // warning.
    static std::vector<std::shared_ptr<FTUEObject>> parseLevel(const platform::XmlDocument& script,
                                                               const std::string& levelShortName,
                                                               std::vector<std::string>* warnings = nullptr);

    bool aimingInteractived = false;
    bool shootingInteractived = false;

protected:
    std::string _curLevel;
    std::vector<std::shared_ptr<FTUEObject>> _FTUEVec;
    int _FTUENumber = 0;
    std::shared_ptr<platform::Sprite> _FTUESprite;
    std::vector<platform::TimerId> _showTimerFunVec;
    std::shared_ptr<platform::TextField> _boardTF;

private:
    void showStep(const std::shared_ptr<FTUEObject>& step);
    void closeStep(FTUEObject& step);
    void bob(const std::shared_ptr<FTUEObject>& step, std::shared_ptr<platform::DisplayObject> arrow, double x,
             double y, bool out);
    std::vector<const FTUEObject*> scheduled_;
    bool disposed_ = false;
};

} // namespace pondaro
