/*
 * Declares the record kept for one level, reachable by typed accessors or by property name.
 */
#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// One reached level of the user blob.
class LevelInfo : public BaseModel {
public:
    using BaseModel::BaseModel;
    // The record holds no level number of its own. A new property needs its name here and a branch
    // in both getPlain and setPlain.
    std::vector<std::string> getPropNames() const override { return {"isLocked", "highScore", "stars"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    bool isLocked() const { return isLocked_; }
    void setIsLocked(bool v);
    int32_t highScore() const { return highScore_; }
    void setHighScore(int32_t v);
    int32_t stars() const { return stars_; }
    void setStars(int32_t v);

private:
    // A record that was never filled counts as unlocked.
    bool isLocked_ = false;
    int32_t highScore_ = 0;
    int32_t stars_ = 0;
};

} // namespace pondaro
