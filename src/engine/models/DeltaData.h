#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// One applied friend delta whose deletion on the server is not yet confirmed.
class DeltaData : public FieldModel<DeltaData> {
public:
    using FieldModel::FieldModel;

    const std::string& id() const { return id_; }
    void setId(const std::string& v) { assign(&DeltaData::id_, v); }

private:
    friend class FieldModel<DeltaData>;
    static const FieldTable<DeltaData>& fields() {
        static const FieldTable<DeltaData> table("DeltaData", {{"id", &DeltaData::id_}});
        return table;
    }

    std::string id_;
};

} // namespace pondaro
