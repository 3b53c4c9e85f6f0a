/*
 * Holds one named stock as a text and a count, exposed to the base model through a table of keys.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// One power-up stock of the user blob.
class PowerUp : public FieldModel<PowerUp> {
public:
    using FieldModel::FieldModel;

    const std::string& name() const { return name_; }
    void setName(const std::string& v) { assign(&PowerUp::name_, v); }
    int32_t value() const { return value_; }
    void setValue(int32_t v) { assign(&PowerUp::value_, v); }

private:
    friend class FieldModel<PowerUp>;
    // The base reaches this private table as a friend; it is built on the first call and then
    // shared by all instances.
    static const FieldTable<PowerUp>& fields() {
        static const FieldTable<PowerUp> table("PowerUp", {{"name", &PowerUp::name_}, {"value", &PowerUp::value_}});
        return table;
    }

    std::string name_;
    int32_t value_ = 0;
};

} // namespace pondaro
