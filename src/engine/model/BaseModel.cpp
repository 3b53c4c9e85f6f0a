/*
 * Turns records into JSON and back by walking the property table a subclass answers: each name is
 * routed to a list of records, a single record, a map of records or a plain value. Nested records
 * pass through the same two methods, so a tree of records is written or filled recursively.
 * Changes reach the model manager only after a record has finished loading, so filling a fresh one
 * does not report it as changed.
 */
#include "engine/model/BaseModel.h"

#include "engine/model/ModelManager.h"
#include "platform/ScriptValue.h"

namespace pondaro {

BaseModel::BaseModel(std::optional<std::string> userId, std::optional<std::string> blobName)
    : m_userId(std::move(userId)), m_blobName(std::move(blobName)) {}

nlohmann::ordered_json BaseModel::serialize() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& name : getPropNames()) {
        RecordClass cls = getPropClass(name);
        if (isArray(name) && cls) {
            const List* list = listPropConst(name);
            if (!list) continue;
            auto arr = nlohmann::ordered_json::array();
            // Null elements are left out rather than written as null, so later ones move up: a
            // record, a null and a record give an array of two.
            for (const auto& e : *list)
                if (e) arr.push_back(e->serialize());
            out[name] = std::move(arr);
        } else if (cls) {
            Ptr rec = getRecordProp(name);
            if (rec) out[name] = rec->serialize();
        } else if (isHash(name)) {
            const Hash* hash = hashPropConst(name);
            if (!hash) continue;
            auto obj = nlohmann::ordered_json::object();
            for (const auto& [key, value] : *hash)
                if (value) obj[key] = value->serialize();
            out[name] = std::move(obj);
        } else {
            // A null answer means the property holds no value, and its key is then missing from
            // the output.
            nlohmann::ordered_json v = getPlain(name);
            if (v.is_null()) continue;
            // A list of plain values leaves out its null elements like a list of records.
            if (v.is_array() && isArray(name)) {
                auto arr = nlohmann::ordered_json::array();
                for (auto& e : v)
                    if (!e.is_null()) arr.push_back(e);
                v = std::move(arr);
            }
            out[name] = std::move(v);
        }
    }
    return out;
}

void BaseModel::unserialize(const nlohmann::ordered_json& input) {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    const nlohmann::ordered_json& data = input.is_null() ? empty : input;
    if (!data.is_object()) throw BlobFormatError("a record is not a JSON object");
    for (const auto& name : getPropNames()) {
        auto it = data.find(name);
        // Checked before anything of this property is built. For an object the size is its number
        // of keys, so the limit also covers maps.
        if (it != data.end() && (it->is_array() || it->is_object()) && it->size() > maxEntries(name))
            throw BlobFormatError("\"" + name + "\" holds " + std::to_string(it->size()) + " entries, more than the " +
                                  std::to_string(maxEntries(name)) + " the game can hold");
        RecordClass cls = getPropClass(name);
        if (cls) {
            if (isArray(name)) {
                if (it == data.end() || it->is_null()) continue;
                if (!it->is_array()) throw BlobFormatError("\"" + name + "\" is not a list");
                List* list = listProp(name);
                if (!list) continue;
                for (const auto& element : *it) {
                    Ptr rec = cls(m_userId, m_blobName);
                    rec->unserialize(element);
                    // Elements are added to what the list already holds, which is why a record
                    // must be fresh: filling the same one twice from two elements would leave
                    // four.
                    list->push_back(std::move(rec));
                }
            } else if (!hasDefault(name)) {
                // Built even when the key is absent: null reads as {}, so the nested record still
                // runs its own unserialize.
                Ptr rec = cls(m_userId, m_blobName);
                rec->unserialize(it == data.end() ? nlohmann::ordered_json() : *it);
                setRecordProp(name, std::move(rec));
            }
        } else if (isHash(name)) {
            if (it == data.end() || it->is_null()) continue;
            // A map stored as an empty list is an empty map.
            if (it->is_array() && it->empty()) continue;
            if (!it->is_object()) throw BlobFormatError("\"" + name + "\" is not a map");
            Hash* hash = hashProp(name);
            if (!hash) continue;
            RecordClass valueCls = getValueClass(name);
            if (!valueCls) throw BlobFormatError("\"" + name + "\" has no record class");
            for (const auto& [key, value] : it->items()) {
                Ptr rec = valueCls(m_userId, m_blobName);
                rec->unserialize(value);
                (*hash)[key] = std::move(rec);
            }
        } else if (it != data.end()) {
            // An empty array under a key that is not a list is passed on as {}, while a list
            // property receives [] unchanged.
            if (it->is_array() && it->empty() && !isArray(name))
                setPlain(name, nlohmann::ordered_json::object());
            else
                setPlain(name, *it);
        }
    }
    // Set last, because setPlain may go through setters that call markDirty, which does nothing
    // until this is true. If a value above throws, a fresh record stays partly filled and not
    // loaded.
    m_loaded = true;
}

void BaseModel::markDirty(const std::string& location) {
    if (!m_loaded) return;
    m_dirty = true;
    ModelManager::instance().addDirtyChange(m_userId, m_blobName, location);
}

int32_t BaseModel::readInt(const nlohmann::ordered_json& v, const char* where) {
    if (!v.is_number()) throw BlobFormatError(std::string(where) + " is not a number");
    if (v.is_number_integer()) {
        // Read as uint64_t because a value above the int64_t range would turn negative otherwise.
        // The step through double rounds integers beyond 2^53: 9007199254740993 becomes
        // 9007199254740992 before toInt32 sees it.
        if (v.is_number_unsigned()) return platform::script::toInt32(double(v.get<uint64_t>()));
        return platform::script::toInt32(double(v.get<int64_t>()));
    }
    return platform::script::toInt32(v.get<double>());
}

bool BaseModel::readBool(const nlohmann::ordered_json& v, const char* where) {
    if (!v.is_boolean()) throw BlobFormatError(std::string(where) + " is not a Boolean");
    return v.get<bool>();
}

std::string BaseModel::readText(const nlohmann::ordered_json& v, const char* where) {
    if (!v.is_string()) throw BlobFormatError(std::string(where) + " is not a text");
    return v.get<std::string>();
}

} // namespace pondaro
