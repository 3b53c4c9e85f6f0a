/*
 * Keeps a key and two times as text, with starting values that are not empty.
 */
#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// When one promotion was last shown and accepted (decimal texts of epoch seconds).
class Promotion : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::vector<std::string> getPropNames() const override { return {"key", "lastSeenTime", "lastAcceptedTime"}; }
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& key() const { return key_; }
    void setKey(const std::string& v);
    const std::string& lastSeenTime() const { return lastSeenTime_; }
    void setLastSeenTime(const std::string& v);
    const std::string& lastAcceptedTime() const { return lastAcceptedTime_; }
    void setLastAcceptedTime(const std::string& v);

private:
    // A new record has this literal text as its key, so a test for an empty key does not find an
    // unset one.
    std::string key_ = "not set";
    // Convert before comparing times: as strings, "9" sorts after "10".
    std::string lastSeenTime_ = "1";
    std::string lastAcceptedTime_ = "1";
};

} // namespace pondaro
