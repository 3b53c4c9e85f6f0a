#include "manager/SNManager.h"

namespace pondaro {

SNManager::SNManager() = default;
SNManager::~SNManager() = default;

std::optional<std::string> SNManager::getUserSession() const {
    if (curMode == MODE_NONE) return std::nullopt;
    return session_;
}

} // namespace pondaro
