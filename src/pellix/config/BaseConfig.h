#pragma once
#include <map>
#include <string>
#include <vector>

namespace pellix {

// A table of records, each a map from attribute name to text.
class BaseConfig {
public:
    using Record = std::map<std::string, std::string>;

    virtual ~BaseConfig() = default;

    std::vector<Record> items;

    // The first record whose "id" equals id (as text). Answers none when the table is empty
    // or its first record has no "id", whatever the later records hold.
    const Record* getObjectById(const std::string& id) const;
    const Record* getObjectById(double id) const;
};

} // namespace pellix
