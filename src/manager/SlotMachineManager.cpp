#include "manager/SlotMachineManager.h"

namespace pondaro {

SlotMachineManager::SlotMachineManager() = default;
SlotMachineManager::~SlotMachineManager() = default;

} // namespace pondaro
