#pragma once
#include <memory>
#include <string>

namespace pondaro {

// What the meta game reads of the level that runs (its name, how far its rack and shots are),
// without seeing the board. The composition root joins it to the level's registry; the default
// answers a run without a level.
class RunningLevel {
public:
    virtual ~RunningLevel() = default;

    // Whether a level is up; the other answers are only meaningful while one is.
    virtual bool running() const { return false; }
    // The running level's number text ("12"); "" without a level.
    virtual std::string levelName() const { return {}; }
    // The holes of the rack; 0 without a rack.
    virtual int rackHoles() const { return 0; }
    // The shots left in the level; 0 without a level.
    virtual int bubbleCounter() const { return 0; }

    static const RunningLevel& get();
    static void set(std::shared_ptr<RunningLevel> level);
    static void resetForTests();
};

} // namespace pondaro
