#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// The bubble exchange with one friend: the kind of the last bubble received ("0" to "3"), the
// points towards the next special bubble, and whether a bubble is waiting.
class FriendBubble : public FieldModel<FriendBubble> {
public:
    using FieldModel::FieldModel;

    const std::string& qid() const { return qid_; }
    void setQid(const std::string& v) { assign(&FriendBubble::qid_, v); }
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { assign(&FriendBubble::type_, v); }
    int32_t score() const { return score_; }
    void setScore(int32_t v) { assign(&FriendBubble::score_, v); }
    bool active() const { return active_; }
    void setActive(bool v) { assign(&FriendBubble::active_, v); }
    // The id of the friend's delta that brought the last bubble, so that a save conflict can tell
    // one gift on two copies from two gifts. Optional in the blob (left out while empty).
    const std::string& delta() const { return delta_; }
    void setDelta(const std::string& v) {
        delta_ = v;
        changed("delta");
    }

    nlohmann::ordered_json getPlain(const std::string& name) const override {
        if (name == "delta") return delta_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(delta_);
        return FieldModel::getPlain(name);
    }
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override {
        if (name == "delta")
            setDelta(readText(value, "FriendBubble.delta"));
        else
            FieldModel::setPlain(name, value);
    }

private:
    friend class FieldModel<FriendBubble>;
    static const FieldTable<FriendBubble>& fields() {
        static const FieldTable<FriendBubble> table("FriendBubble", {{"qid", &FriendBubble::qid_},
                                                                     {"type", &FriendBubble::type_},
                                                                     {"score", &FriendBubble::score_},
                                                                     {"active", &FriendBubble::active_},
                                                                     {"delta"}});
        return table;
    }

    std::string qid_ = "-1";
    std::string type_ = "0";
    int32_t score_ = 0;
    bool active_ = false;
    std::string delta_;
};

} // namespace pondaro
