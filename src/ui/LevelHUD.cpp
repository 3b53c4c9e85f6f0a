/*
 * Narrows the resource to a VffResource for BaseUI, which receives null for any other kind.
 */
#include "ui/LevelHUD.h"

#include "pellix/resource/VffResource.h"

namespace pondaro {

LevelHUD::LevelHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : BaseUI(std::dynamic_pointer_cast<pellix::VffResource>(resource), uiName) {}

} // namespace pondaro
