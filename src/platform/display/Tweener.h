#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Juggler.h"
#include "platform/display/Tween.h"

namespace platform {

class DisplayObject;

// The tween facility: runs tweens on a juggler and keeps one tween per property of an object.
// A new tween that animates a property an unfinished older tween of the same object animates
// takes over from it: the older one stops entirely, where it stands, and its completion does
// not run. The take-over happens when the new tween starts: at the older one's next step for a
// tween without delay, at the end of the delay otherwise (so a fade out followed by a delayed
// fade in plays out, and completes, when it ends before the delay does).
class Tweener {
public:
    // The shared facility, on Juggler::main().
    static Tweener& main();
    // Stops every tween of the shared facility.
    static void resetForTests();

    explicit Tweener(Juggler& juggler) : juggler_(juggler) {}

    // Starts the tween (to take over from overlapping ones) and answers it. The overlap is
    // judged by the properties the tween has when it is added; its delay may still be set after.
    std::shared_ptr<Tween> add(std::shared_ptr<Tween> tween);
    // Shorthand: tween named display-object properties.
    std::shared_ptr<Tween> to(const std::shared_ptr<DisplayObject>& target, double duration,
                              std::initializer_list<std::pair<std::string, double>> properties,
                              Transitions::Easing easing = Transitions::easeOutQuad);
    // Stops (without completion) every running tween of the object.
    void killTweensOf(const void* targetKey);
    // Display objects are keyed by their DisplayObject address, whatever the pointer's class.
    void killTweensOf(const DisplayObject* object) { killTweensOf(static_cast<const void*>(object)); }
    void killAll();
    bool isTweening(const void* targetKey) const;
    bool isTweening(const DisplayObject* object) const { return isTweening(static_cast<const void*>(object)); }
    size_t activeCount() const;

private:
    void prune() const;

    Juggler& juggler_;
    // The juggler owns running tweens; we only find them.
    mutable std::vector<std::weak_ptr<Tween>> active_;
};

} // namespace platform
