/*
 * Carries just the base's tag and sender; KIND is what fromPayload matches to build this class.
 */
#pragma once
#include <string>

#include "engine/models/MobileDeltaBlob.h"

namespace pondaro {

class MobileEnergyRequestDeltaBlob : public MobileDeltaBlob {
public:
    static inline const std::string KIND = "com.kelbrin.Game.Models::MobileEnergyRequestDeltaBlob";
    MobileEnergyRequestDeltaBlob() : MobileDeltaBlob(KIND) {}
};

} // namespace pondaro
