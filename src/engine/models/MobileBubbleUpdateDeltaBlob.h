/*
 * Declares the delta that carries a bubble's type and score on top of the base's tag and sender,
 * with the by-name access that lets it be read from a payload.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/models/MobileDeltaBlob.h"

namespace pondaro {

// A friend bubble: its ball kind ("0" to "3") and the pair's running points.
class MobileBubbleUpdateDeltaBlob : public MobileDeltaBlob {
public:
    static inline const std::string KIND = "com.kelbrin.Game.Models::MobileBubbleUpdateDeltaBlob";
    MobileBubbleUpdateDeltaBlob() : MobileDeltaBlob(KIND) {}
    // Replaces the base's list instead of adding to it, so a field added to the base must be named
    // here too.
    std::vector<std::string> getPropNames() const override { return {"dataClassName", "type", "score", "sender"}; }
    // The type and the sender have no default.
    bool hasDefault(const std::string& name) const override { return name == "dataClassName" || name == "score"; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::optional<std::string>& type() const { return type_; }
    void setType(const std::string& t) { type_ = t; }
    int32_t score() const { return score_; }
    void setScore(int32_t s) { score_ = s; }

private:
    std::optional<std::string> type_;
    int32_t score_ = 0;
};

} // namespace pondaro
