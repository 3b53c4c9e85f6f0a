/*
 * Keeps the one session object, created at the first get(). A reset assigns a fresh value into
 * that same object, so references obtained earlier stay valid but see the defaults again.
 */
#include "manager/MenuSession.h"

#include "pellix/resource/ImageResource.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"

namespace pondaro {

MenuSession& MenuSession::get() {
    static MenuSession session;
    return session;
}

std::string MenuSession::transformLevelName(const std::string& levelName) {
    // Cuts the first "LEVEL_" (6 characters) wherever it stands and keeps what precedes it:
    // "A_LEVEL_12" gives "A_12".
    auto at = levelName.find("LEVEL_");
    if (at == std::string::npos) return levelName;
    return levelName.substr(0, at) + levelName.substr(at + 6);
}

void MenuSession::release() {
    selectRegionObj.reset();
    selectedRegionImageResource.reset();
    menuMask.reset();
}

void MenuSession::resetForTests() { get() = MenuSession(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "MenuSession", [] { MenuSession::resetForTests(); });
} // namespace

} // namespace pondaro
