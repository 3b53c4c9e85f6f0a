/*
 * Holds one friend's qid and the time of the last energy request, and lists both in a field table
 * under the names they are read and written by.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// When energy was last asked from one friend (epoch seconds; 0 never).
class FriendInfo : public FieldModel<FriendInfo> {
public:
    using FieldModel::FieldModel;

    const std::string& qid() const { return qid_; }
    void setQid(const std::string& v) { assign(&FriendInfo::qid_, v); }
    int32_t lastEnergyAsk() const { return lastEnergyAsk_; }
    void setLastEnergyAsk(int32_t v) { assign(&FriendInfo::lastEnergyAsk_, v); }

private:
    friend class FieldModel<FriendInfo>;
    static const FieldTable<FriendInfo>& fields() {
        static const FieldTable<FriendInfo> table(
            "FriendInfo", {{"qid", &FriendInfo::qid_}, {"lastEnergyAsk", &FriendInfo::lastEnergyAsk_}});
        return table;
    }

    // A record not yet given a friend holds "-1", not empty text.
    std::string qid_ = "-1";
    // Signed 32-bit seconds reach 2147483647, in January 2038.
    int32_t lastEnergyAsk_ = 0;
};

} // namespace pondaro
