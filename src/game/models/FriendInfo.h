/*
 * Declares a small per-friend record whose fields can be reached by typed accessors or by property
 * name.
 */
#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// When energy was last asked from one friend (epoch seconds; 0 never).
class FriendInfo : public BaseModel {
public:
    using BaseModel::BaseModel;
    // These names must match the strings tested in getPlain and setPlain: a name without a branch
    // there reads as null and loses its writes.
    std::vector<std::string> getPropNames() const override { return {"qid", "lastEnergyAsk"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& qid() const { return qid_; }
    void setQid(const std::string& v);
    int32_t lastEnergyAsk() const { return lastEnergyAsk_; }
    void setLastEnergyAsk(int32_t v);

private:
    std::string qid_ = "-1";
    int32_t lastEnergyAsk_ = 0;
};

} // namespace pondaro
