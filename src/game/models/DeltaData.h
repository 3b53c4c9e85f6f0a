#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// One applied friend delta whose deletion on the server is not yet confirmed.
class DeltaData : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::vector<std::string> getPropNames() const override { return {"id"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& id() const { return id_; }
    void setId(const std::string& v);

private:
    std::string id_;
};

} // namespace pondaro
