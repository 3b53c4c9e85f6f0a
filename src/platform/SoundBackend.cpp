/*
 * Holds the shared sound backend in one slot and fills it with a recording backend when it is
 * empty.
 */
#include "platform/SoundBackend.h"

#include "platform/RecordingSoundBackend.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
std::shared_ptr<SoundBackend>& slot() {
    static std::shared_ptr<SoundBackend> backend;
    return backend;
}
} // namespace

// The reference lasts only while something owns the backend; setInstance and resetForTests drop
// the slot's share. Callers that outlive such a swap should hold instancePtr instead.
SoundBackend& SoundBackend::instance() { return *instancePtr(); }

std::shared_ptr<SoundBackend> SoundBackend::instancePtr() {
    auto& s = slot();
    if (!s) s = std::make_shared<RecordingSoundBackend>();
    return s;
}

void SoundBackend::setInstance(std::shared_ptr<SoundBackend> backend) { slot() = std::move(backend); }

void SoundBackend::resetForTests() { slot() = std::make_shared<RecordingSoundBackend>(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "SoundBackend", [] { SoundBackend::resetForTests(); });
} // namespace

} // namespace platform
