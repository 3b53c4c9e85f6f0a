#pragma once
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace pondaro {

// The "On Fire" sign fire mode puts up while it runs: the level's HUD draws it, the mode only
// counts the shots and the seconds down on it and fades it out when it ends.
class FireSign {
public:
    virtual ~FireSign() = default;

    virtual void setUp(unsigned fireShots) = 0;
    virtual void removeBall() = 0;
    virtual void updateFireTimer(const std::string& text) = 0;
    // The sign's display node, the one the mode fades out.
    virtual std::shared_ptr<platform::DisplayObject> view() = 0;

protected:
    FireSign() = default;
    FireSign(const FireSign&) = default;
    FireSign& operator=(const FireSign&) = default;
};

} // namespace pondaro
