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

private:
    friend class FieldModel<FriendBubble>;
    static const FieldTable<FriendBubble>& fields() {
        static const FieldTable<FriendBubble> table("FriendBubble", {{"qid", &FriendBubble::qid_},
                                                                     {"type", &FriendBubble::type_},
                                                                     {"score", &FriendBubble::score_},
                                                                     {"active", &FriendBubble::active_}});
        return table;
    }

    std::string qid_ = "-1";
    std::string type_ = "0";
    int32_t score_ = 0;
    bool active_ = false;
};

} // namespace pondaro
