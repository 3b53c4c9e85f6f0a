#pragma once
#include <cerrno>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"

namespace platform {

// Test double: keeps the content in memory, counts flushes and can be told to fail them.
class MemoryKeyValueStore : public KeyValueStore {
public:
    explicit MemoryKeyValueStore(std::string name) : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    nlohmann::ordered_json& data() override { return data_; }
    bool flush() override;
    void clear() override;

    int flushCount = 0;
    bool failFlush = false;
    int failErrno = ENOSPC; // the cause a failed flush names
    // What the last successful flush wrote.
    nlohmann::ordered_json flushed = nlohmann::ordered_json::object();

private:
    std::string name_;
    nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
};

} // namespace platform
