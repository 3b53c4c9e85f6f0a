/*
 * Returns the device's id from the first source that has one: the value cached in this process,
 * the text of the stored file if it has the right form, or a new random id that is then written
 * out. PlayerInfo's constructor passes the result to its ledger, which files this device's entries
 * under it.
 */
#include "objects/DeviceIdentity.h"

#include <cstdio>
#include <optional>
#include <random>

#include "logging/Logger.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace pondaro {

namespace {

std::optional<std::string>& cached() {
    static std::optional<std::string> id;
    return id;
}

// Accepts 8 to 64 lower-case hex digits, so an empty or damaged file leads to a new id.
bool usable(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string fresh() {
    // An identity, not a game draw: it must differ between devices started with the same seed.
    std::random_device rd;
    // Two draws of eight hex digits each plus the terminator need 17 bytes, and the 16 digits pass
    // usable() on the next start.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", unsigned(rd()), unsigned(rd()));
    return buf;
}

} // namespace

const std::string& DeviceIdentity::id() {
    auto& id = cached();
    if (id) return *id;
    const std::string path = platform::Storage::storagePath(FILE);
    auto log = qdk::Logger::getLogger<DeviceIdentity>();
    if (auto text = platform::Storage::readFile(path)) {
        std::string kept = platform::text::trim(*text);
        if (usable(kept)) return *(id = kept);
        log->error(FILE + " holds no device id; a new one is made");
    }
    std::string made = fresh();
    std::string error;
    if (!platform::Storage::writeFileAtomic(path, made + "\n", &error))
        log->error("the device id could not be kept (" + error + "); it holds for this run only");
    return *(id = made);
}

void DeviceIdentity::resetForTests() { cached().reset(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "DeviceIdentity", [] { DeviceIdentity::resetForTests(); });
} // namespace

} // namespace pondaro
