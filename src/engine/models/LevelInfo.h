/*
 * Holds the lock state, best score and stars of one level, with a field table that ties each
 * member to its name in the blob.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// One reached level of the user blob.
class LevelInfo : public FieldModel<LevelInfo> {
public:
    using FieldModel::FieldModel;

    bool isLocked() const { return isLocked_; }
    void setIsLocked(bool v) { assign(&LevelInfo::isLocked_, v); }
    int32_t highScore() const { return highScore_; }
    // The value is passed on as given; nothing here compares it with the old score, so keeping the
    // best one is up to the caller.
    void setHighScore(int32_t v) { assign(&LevelInfo::highScore_, v); }
    int32_t stars() const { return stars_; }
    void setStars(int32_t v) { assign(&LevelInfo::stars_, v); }

private:
    friend class FieldModel<LevelInfo>;
    static const FieldTable<LevelInfo>& fields() {
        static const FieldTable<LevelInfo> table("LevelInfo", {{"isLocked", &LevelInfo::isLocked_},
                                                               {"highScore", &LevelInfo::highScore_},
                                                               {"stars", &LevelInfo::stars_}});
        return table;
    }

    // A new record starts unlocked, with no score and no stars.
    bool isLocked_ = false;
    int32_t highScore_ = 0;
    int32_t stars_ = 0;
};

} // namespace pondaro
