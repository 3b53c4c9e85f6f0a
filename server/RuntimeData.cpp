/*
 * Turns a JSON file into checked runtime values, an experiment list and a version. load reads and
 * parses the file, then fromJson validates the document and builds the object, so a document
 * already in memory can skip load. Any fault throws before an object is returned, so callers never
 * get a half-filled one.
 */
#include "RuntimeData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/JsonWriter.h"
#include "platform/Storage.h"

namespace gameserver {

namespace {
// Only the presence of these keys is checked, not their type; qrt_ver alone is examined further.
const char* const kRequiredKeys[] = {"qrt_ver",
                                     "MOBILE_SLOT_MACHINE",
                                     "MOBILE_QRT_CHECK_LIMIT",
                                     "MOBILE_LOG_LEVEL",
                                     "MOBILE_POWERUP_PRICES",
                                     "MOBILE_DESPERATE_BUY_BASE_PRICE",
                                     "MOBILE_ADNET_ENABLE_ANDROID"};
} // namespace

RuntimeData RuntimeData::load(const std::string& path) {
    std::string error;
    auto text = platform::Storage::readFile(path, &error);
    if (!text) throw std::runtime_error("cannot read runtime data " + path + ": " + error);
    auto doc = platform::parseJsonStrict(*text, &error);
    if (!doc) throw std::runtime_error("runtime data " + path + " is not JSON: " + error);
    return fromJson(*doc, path);
}

// `name` serves only to identify the source in error messages; load passes the path.
RuntimeData RuntimeData::fromJson(const nlohmann::ordered_json& doc, const std::string& name) {
    if (!doc.is_object()) throw std::runtime_error("runtime data " + name + " is not a JSON object");
    auto rd = doc.find("runtimeData");
    if (rd == doc.end() || !rd->is_object())
        throw std::runtime_error("runtime data " + name + " has no \"runtimeData\" object");
    RuntimeData out;
    for (auto it = rd->begin(); it != rd->end(); ++it) {
        const auto& v = it.value();
        // Objects and arrays become a JSON string holding their text, so a list [1,2] is stored as
        // a string, while numbers, texts, booleans and null stay as they are.
        out.values_[it.key()] = (v.is_object() || v.is_array()) ? nlohmann::ordered_json(platform::writeJson(v)) : v;
    }
    for (const char* key : kRequiredKeys)
        if (!out.values_.contains(key)) throw std::runtime_error("runtime data " + name + " lacks \"" + key + "\"");
    // Safe to index only after the key check above, because operator[] on a non-const object would
    // insert a missing key as null.
    const auto& ver = out.values_["qrt_ver"];
    if (!ver.is_string() || ver.get<std::string>().empty())
        throw std::runtime_error("runtime data " + name + ": \"qrt_ver\" must be a non-empty text");
    out.version_ = ver.get<std::string>();
    // The list is optional; without it experiments_ stays an empty array.
    if (auto ex = doc.find("experiments"); ex != doc.end()) {
        if (!ex->is_array()) throw std::runtime_error("runtime data " + name + ": \"experiments\" is not a list");
        for (const auto& e : *ex) {
            // contains() has to precede each lookup, since indexing a const object requires the
            // key to exist. A variant of 2 passes; 2.0 and "2" do not.
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("variant") ||
                !e["variant"].is_number_integer())
                throw std::runtime_error("runtime data " + name + ": each experiment needs \"name\" and \"variant\"");
        }
        out.experiments_ = *ex;
    }
    return out;
}

} // namespace gameserver
