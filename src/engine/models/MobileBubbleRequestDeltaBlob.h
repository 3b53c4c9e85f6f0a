/*
 * Adds no fields to the base delta; its KIND tag alone makes fromPayload build this class.
 */
#pragma once
#include <string>

#include "engine/models/MobileDeltaBlob.h"

namespace pondaro {

class MobileBubbleRequestDeltaBlob : public MobileDeltaBlob {
public:
    static inline const std::string KIND = "com.kelbrin.Game.Models::MobileBubbleRequestDeltaBlob";
    MobileBubbleRequestDeltaBlob() : MobileDeltaBlob(KIND) {}
};

} // namespace pondaro
