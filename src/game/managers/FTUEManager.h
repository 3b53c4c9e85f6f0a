#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace platform {
class Sprite;
}

namespace pondaro {

class FTUEObject;

// The level's tutorial: the steps of the running level, raised by triggers, closed by dismisses.
class FTUEManager {
public:
    static inline const std::string FTUE_TYPE_MENU = "DialogMenu";
    static inline const std::string FTUE_TYPE_ARROW = "Arrow";
    static inline const std::string FTUE_TYPE_ROTATIONARROW = "RotationArrow";
    static inline const std::string FTUE_TYPE_BOARD = "Board";
    static inline const std::string TRIGGER_TYPE_AUTO_START = "AutoStart";
    static inline const std::string DISMISS_TYPE_TIME_COUNT = "TimeCountDismiss";

    // The level's short name: its name without "LEVEL_".
    explicit FTUEManager(const std::string& levelShortName);
    ~FTUEManager();

    void raiseTrigger(const std::string& trigger);
    // True when a shown step of that dismiss word closed.
    bool dismissFTUE(const FTUEObject* step, const std::string& dismiss);
    const std::shared_ptr<platform::Sprite>& FTUESprite() const { return _ftueSprite; }
    const std::vector<std::shared_ptr<FTUEObject>>& steps() const { return _steps; }
    void dispose();

    bool aimingInteractived = false;
    bool shootingInteractived = false;

protected:
    std::string _levelName;
    std::vector<std::shared_ptr<FTUEObject>> _steps;
    std::shared_ptr<platform::Sprite> _ftueSprite;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
