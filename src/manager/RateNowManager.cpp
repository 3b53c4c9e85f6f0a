#include "manager/RateNowManager.h"

namespace pondaro {

RateNowManager::RateNowManager() = default;
RateNowManager::~RateNowManager() = default;

} // namespace pondaro
