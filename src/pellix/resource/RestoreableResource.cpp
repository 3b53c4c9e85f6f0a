/*
 * The default restore logs a warning and starts no reload itself.
 */
#include "pellix/resource/RestoreableResource.h"

#include "pellix/debug/Debug.h"

namespace pellix {

void RestoreableResource::onContextRestore() { Debug::WARN("The resource doesn't do anything when context restore!"); }

} // namespace pellix
