#include "manager/NativeApplicationMannager.h"

namespace pondaro {

NativeApplicationMannager::NativeApplicationMannager() = default;
NativeApplicationMannager::~NativeApplicationMannager() = default;

} // namespace pondaro
