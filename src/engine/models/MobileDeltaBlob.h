#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/model/BaseModel.h"

namespace pondaro {

// A friend delta: a small record one player's game posts for a friend's game. It belongs to no
// saved blob, so its changes report nothing.
class MobileDeltaBlob : public BaseModel {
public:
    explicit MobileDeltaBlob(std::string kindTag) : BaseModel(), dataClassName_(std::move(kindTag)) {}
    std::vector<std::string> getPropNames() const override { return {"dataClassName", "sender"}; }
    bool hasDefault(const std::string& name) const override { return name == "dataClassName"; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    const std::string& dataClassName() const { return dataClassName_; }
    const std::optional<std::string>& sender() const { return sender_; }
    void setSender(const std::string& qid) { sender_ = qid; }

    // The wire form: the record's JSON text, compact, UTF-8.
    std::string toWire() const { return serialize().dump(); }
    // The record a received payload names by its "dataClassName", read from it; null for an unknown
    // kind or a payload that does not read.
    static std::shared_ptr<MobileDeltaBlob> fromPayload(const nlohmann::ordered_json& payload);

protected:
    void markDirty(const std::string&) override {}

private:
    std::string dataClassName_;
    std::optional<std::string> sender_;
};

} // namespace pondaro
