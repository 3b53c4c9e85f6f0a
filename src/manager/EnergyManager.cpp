#include "manager/EnergyManager.h"

namespace pondaro {

EnergyManager::EnergyManager() = default;
EnergyManager::~EnergyManager() = default;

} // namespace pondaro
