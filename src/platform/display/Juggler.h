#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/display/IAnimatable.h"

namespace platform {

// The animation clock: advances everything added to it by the elapsed time. Objects removed
// during a step are skipped in that step; objects added during a step start with the next one.
class Juggler : public IAnimatable {
public:
    // The shared clock the display kit advances every frame.
    static Juggler& main();
    // The shared clock, or nullptr once it is gone (objects destroyed at the very end of the
    // process may still ask to leave it).
    static Juggler* mainIfAlive();
    // Empties the shared clock (the instance stays the same).
    static void resetForTests();

    // Adding an object twice is a no-op.
    void add(std::shared_ptr<IAnimatable> object);
    void remove(const IAnimatable* object);
    bool contains(const IAnimatable* object) const;
    void purge();
    size_t size() const;

    void advanceTime(double seconds) override;
    double elapsedTime() const { return elapsed_; }

    ~Juggler() override;

private:
    std::vector<std::shared_ptr<IAnimatable>> objects_; // null entries: removed during a step
    double elapsed_ = 0;
    int depth_ = 0;
};

} // namespace platform
