#pragma once
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/EconomyRecord.h"
#include "objects/economy/Item.h"

namespace pondaro {

// The keys a catalog category and a promotion campaign share: a code, extra data, a name and a
// description, and the items they group.
template <class X>
class ItemGroupOf : public EconomyRecordOf<X> {
public:
    using Json = EconomyRecord::Json;

    const std::optional<std::string>& code() const { return code_; }
    const Json* xData() const { return xData_.get(); }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<std::vector<Item>>& items() const { return items_; }

protected:
    explicit ItemGroupOf(EconomyRecord::Node source)
        : EconomyRecordOf<X>(std::move(source)), code_(this->text("code")), xData_(this->member("xData")),
          name_(this->text("name")), description_(this->text("description")),
          items_(this->template records<Item>("items")) {}

private:
    std::optional<std::string> code_;
    EconomyRecord::Node xData_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::vector<Item>> items_;
};

} // namespace pondaro
