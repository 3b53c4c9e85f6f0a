#pragma once
#include <cstdint>

namespace pondaro {

// What a change of the live profile sets off in the meta game: the energy refill timer follows the
// energy, and in anonymous play the settings keep a copy of the paid wallet. The profile's builder
// passes one in; the defaults do nothing (a record on its own, a merge's copy).
class PlayerInfoHooks {
public:
    virtual ~PlayerInfoHooks() = default;
    // The record is built (endInit): the refill runs once and its timer resumes.
    virtual void initialized() {}
    // The energy changed on a built record.
    virtual void energyChanged() {}
    // The paid cash or coins were set.
    virtual void cashSet(int32_t) {}
    virtual void coinsSet(int32_t) {}
};

} // namespace pondaro
