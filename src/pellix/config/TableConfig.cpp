/*
 * Copies the child elements of an XML node into attribute maps once, in the constructor, and then
 * answers lookups with a linear scan over them.
 */
#include "pellix/config/TableConfig.h"

#include <stdexcept>

namespace pellix {

TableConfig::TableConfig(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Comments and text between the elements are nodes too and would otherwise become empty
        // records.
        if (child.type() != pugi::node_element) continue;
        Record r;
        // If an attribute name occurs twice, the later value wins.
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) r[a.name()] = a.value();
        items.push_back(std::move(r));
    }
}

// An empty pair list rules nothing out, so it returns every record.
std::vector<BaseConfig::Record>
TableConfig::search(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::vector<Record> found;
    for (auto& r : items) {
        bool match = true;
        for (auto& [name, value] : pairs) {
            auto it = r.find(name);
            if (it == r.end()) throw std::runtime_error("This config have no" + name + "attribute");
            if (it->second != value) {
                match = false;
                break;
            }
        }
        if (match) found.push_back(r);
    }
    return found;
}

} // namespace pellix
