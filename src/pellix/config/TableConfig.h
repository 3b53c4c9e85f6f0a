#pragma once
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "pellix/config/BaseConfig.h"

namespace pellix {

// A flat XML element read as records: one per child element, in document order, with all
// of its attributes as texts. Element names and content are ignored.
class TableConfig : public BaseConfig {
public:
    explicit TableConfig(pugi::xml_node element);

    // The records whose attributes equal every given value, in order. Pairs are tested in
    // the given order; a record lacking a tested attribute (after matching every earlier
    // pair) throws std::runtime_error("This config have no" + name + "attribute").
    std::vector<Record> search(const std::vector<std::pair<std::string, std::string>>& pairs) const;
};

} // namespace pellix
