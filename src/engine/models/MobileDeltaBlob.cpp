/*
 * Gives the shared delta fields by name and turns a received payload into the matching subclass.
 * The tag picks the class first, then the new record reads its own fields, so a caller gets either
 * a fully read record or null.
 */
#include "engine/models/MobileDeltaBlob.h"

#include "engine/models/MobileBubbleRequestDeltaBlob.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyRequestDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"

namespace pondaro {

nlohmann::ordered_json MobileDeltaBlob::getPlain(const std::string& name) const {
    if (name == "dataClassName") return dataClassName_;
    // An unset sender falls through to the null below, as an unknown name does.
    if (name == "sender" && sender_) return *sender_;
    return nullptr;
}

void MobileDeltaBlob::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "dataClassName") dataClassName_ = readText(value, "dataClassName");
    if (name == "sender") sender_ = readText(value, "sender");
}

std::shared_ptr<MobileDeltaBlob> MobileDeltaBlob::fromPayload(const nlohmann::ordered_json& payload) {
    if (!payload.is_object()) return nullptr;
    auto it = payload.find("dataClassName");
    if (it == payload.end() || !it->is_string()) return nullptr;
    const std::string tag = it->get<std::string>();
    std::shared_ptr<MobileDeltaBlob> record;
    // The tag must equal a KIND exactly; a new delta class needs its own branch here or its
    // payloads come back as null.
    if (tag == MobileEnergyRequestDeltaBlob::KIND)
        record = std::make_shared<MobileEnergyRequestDeltaBlob>();
    else if (tag == MobileEnergyUpdateDeltaBlob::KIND)
        record = std::make_shared<MobileEnergyUpdateDeltaBlob>();
    else if (tag == MobileBubbleRequestDeltaBlob::KIND)
        record = std::make_shared<MobileBubbleRequestDeltaBlob>();
    else if (tag == MobileBubbleUpdateDeltaBlob::KIND)
        record = std::make_shared<MobileBubbleUpdateDeltaBlob>();
    else
        return nullptr;
    try {
        // Runs on the subclass, so its own setPlain reads the fields. A format error drops the
        // half-read record; other exceptions pass to the caller.
        record->unserialize(payload);
    } catch (const BlobFormatError&) {
        return nullptr;
    }
    return record;
}

} // namespace pondaro
