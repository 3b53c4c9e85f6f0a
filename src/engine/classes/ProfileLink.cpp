/*
 * Registers, during static initialization, a reset that puts the shared ProfileLink entries back
 * to empty.
 */
#include "engine/classes/ProfileLink.h"

#include "platform/ResetList.h"

namespace pondaro {

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ProfileLink", [] { ProfileLink::resetForTests(); });
} // namespace

} // namespace pondaro
