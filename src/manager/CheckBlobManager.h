#pragma once

namespace pondaro {

// The blob check made at start-up: it registers no activation handler, so no check runs. Its
// routine asks whether the server still holds the version of the user blob the game knows and,
// when it does not, runs the model manager's conflict sync.
class CheckBlobManager {
public:
    CheckBlobManager();
    virtual ~CheckBlobManager();
    CheckBlobManager(const CheckBlobManager&) = delete;
    CheckBlobManager& operator=(const CheckBlobManager&) = delete;

    void onActivate();
    // Nothing is registered, so nothing is removed.
    void dispose() {}
};

} // namespace pondaro
