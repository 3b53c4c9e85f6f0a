/*
 * Holds a name and an integer, reachable both by typed accessors and by property name through
 * BaseModel.
 */
#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// One power-up stock of the user blob.
class PowerUp : public BaseModel {
public:
    using BaseModel::BaseModel;
    // Keep these strings equal to those tested in getPlain and setPlain: a name they don't know
    // reads as null and its writes are ignored.
    std::vector<std::string> getPropNames() const override { return {"name", "value"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& name() const { return name_; }
    void setName(const std::string& v);
    int32_t value() const { return value_; }
    void setValue(int32_t v);

private:
    std::string name_;
    int32_t value_ = 0;
};

} // namespace pondaro
