#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// The bubble exchange with one friend: the kind of the last bubble received ("0" to "3"), the
// points towards the next special bubble, and whether a bubble is waiting.
class FriendBubble : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::vector<std::string> getPropNames() const override { return {"qid", "type", "score", "active"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& qid() const { return qid_; }
    void setQid(const std::string& v);
    const std::string& type() const { return type_; }
    void setType(const std::string& v);
    int32_t score() const { return score_; }
    void setScore(int32_t v);
    bool active() const { return active_; }
    void setActive(bool v);

private:
    std::string qid_ = "-1";
    std::string type_ = "0";
    int32_t score_ = 0;
    bool active_ = false;
};

} // namespace pondaro
