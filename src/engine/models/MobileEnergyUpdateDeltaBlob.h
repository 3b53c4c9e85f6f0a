/*
 * Has no amount or other field of its own: the tag and the sender are the whole message.
 */
#pragma once
#include <string>

#include "engine/models/MobileDeltaBlob.h"

namespace pondaro {

class MobileEnergyUpdateDeltaBlob : public MobileDeltaBlob {
public:
    static inline const std::string KIND = "com.kelbrin.Game.Models::MobileEnergyUpdateDeltaBlob";
    MobileEnergyUpdateDeltaBlob() : MobileDeltaBlob(KIND) {}
};

} // namespace pondaro
