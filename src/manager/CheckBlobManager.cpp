#include "manager/CheckBlobManager.h"

namespace pondaro {

CheckBlobManager::CheckBlobManager() = default;
CheckBlobManager::~CheckBlobManager() = default;

} // namespace pondaro
