#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class DisplayObject;
}

namespace pondaro {

// What a game tween moves: numeric properties by name ("x", "y", "alpha", "scaleX", the game
// objects' logical "ny"...). Game objects implement it; display objects are adapted.
class ITweenTarget {
public:
    virtual ~ITweenTarget() = default;
    virtual double getTweenProperty(const std::string& name) const = 0;
    virtual void setTweenProperty(const std::string& name, double value) = 0;
};

// The properties "x", "y", "alpha", "scaleX", "scaleY", "width", "height" and "rotation" of a
// display object.
class DisplayObjectTweenTarget : public ITweenTarget {
public:
    explicit DisplayObjectTweenTarget(std::shared_ptr<platform::DisplayObject> object) : object_(std::move(object)) {}
    double getTweenProperty(const std::string& name) const override;
    void setTweenProperty(const std::string& name, double value) override;
    const std::shared_ptr<platform::DisplayObject>& object() const { return object_; }

private:
    std::shared_ptr<platform::DisplayObject> object_;
};

// The caller's request: end values by property, in order, and the special keys.
struct TweenVars {
    std::vector<std::pair<std::string, double>> properties;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    bool paused = false;
    bool removeOnComplete = false;

    TweenVars& set(const std::string& name, double end) {
        properties.emplace_back(name, end);
        return *this;
    }
};

// One tween, kept by the caller as its handle.
struct GameTween {
    std::shared_ptr<ITweenTarget> target;
    double duration = 0;
    double timer = 0;
    double t = 0;
    TweenVars vars;
    std::vector<std::pair<std::string, double>> cachedVars;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    bool removeOnComplete = false;
    bool paused = false;
};

// The level's own linear tweens, stepped once per level frame by the game scene with the
// level's time step (seconds), so they stand still while the level is paused. The lists are
// class-wide: removeAll() through any instance clears every tween.
class GameTweenManager {
public:
    using TweenPtr = std::shared_ptr<GameTween>;

    // Start values are read now. A null target makes a plain timer of that many seconds.
    TweenPtr to(std::shared_ptr<ITweenTarget> target, double duration, TweenVars vars);
    TweenPtr to(std::shared_ptr<platform::DisplayObject> target, double duration, TweenVars vars);
    // Advances every tween by the level's time step (LevelStep::deltaTime, GameGlobal::deltaTime).
    void updateAll();
    void updateAll(double deltaTime);
    // True when the tween finished in this call. A duration of 0 (or a step of 0 on a tween at
    // its end) finishes at the target values without dividing by zero.
    bool updateObject(const TweenPtr& tween, double deltaTime);
    // Out of both lists without completing; false when it is in neither.
    bool removeTween(const TweenPtr& tween);
    bool killTween(const TweenPtr& tween, bool doUpdate = true);
    void pause(const TweenPtr& tween) {
        if (tween) tween->paused = true;
    }
    void play(const TweenPtr& tween) {
        if (tween) tween->paused = false;
    }
    void removeAll();

    static size_t activeCount() { return s_active.size(); }
    static size_t newCount() { return s_new.size(); }
    static void resetForTests();

private:
    static void clearReferences(GameTween& tween);
    static bool take(std::vector<TweenPtr>& list, const TweenPtr& tween);
    static inline std::vector<TweenPtr> s_active;
    static inline std::vector<TweenPtr> s_new;
};

} // namespace pondaro
