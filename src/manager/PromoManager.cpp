#include "manager/PromoManager.h"

namespace pondaro {

PromoManager::PromoManager() = default;
PromoManager::~PromoManager() = default;

} // namespace pondaro
