/*
 * Keeps a promotion's key and two times as text, and hands the base model a table tying each blob
 * key to its member. Setters store the text as given, with no check that it is a number.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/model/FieldModel.h"

namespace pondaro {

// When one promotion was last shown and accepted (decimal texts of epoch seconds).
class Promotion : public FieldModel<Promotion> {
public:
    using FieldModel::FieldModel;

    const std::string& key() const { return key_; }
    void setKey(const std::string& v) { assign(&Promotion::key_, v); }
    const std::string& lastSeenTime() const { return lastSeenTime_; }
    void setLastSeenTime(const std::string& v) { assign(&Promotion::lastSeenTime_, v); }
    const std::string& lastAcceptedTime() const { return lastAcceptedTime_; }
    void setLastAcceptedTime(const std::string& v) { assign(&Promotion::lastAcceptedTime_, v); }

private:
    friend class FieldModel<Promotion>;
    static const FieldTable<Promotion>& fields() {
        static const FieldTable<Promotion> table("Promotion", {{"key", &Promotion::key_},
                                                               {"lastSeenTime", &Promotion::lastSeenTime_},
                                                               {"lastAcceptedTime", &Promotion::lastAcceptedTime_}});
        return table;
    }

    std::string key_ = "not set";
    // A fresh record reads as one second after the epoch, not as empty text, so it parses as a
    // number and lies before any present-day time.
    std::string lastSeenTime_ = "1";
    std::string lastAcceptedTime_ = "1";
};

} // namespace pondaro
