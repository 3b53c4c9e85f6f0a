/*
 * Lets an address through to one process-wide browser only after it passes the check, with a
 * RecordingBrowser filling the slot whenever it is found empty.
 */
#include "platform/Browser.h"

#include "platform/Address.h"
#include "platform/RecordingBrowser.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
// Built on the first call, so static initializers in other files can already use it.
std::shared_ptr<Browser>& slot() {
    static std::shared_ptr<Browser> browser;
    return browser;
}

} // namespace

bool Browser::isOpenable(const std::string& url) { return address::isOpenable(url); }

bool Browser::openUrl(const std::string& url) {
    if (!isOpenable(url)) return false;
    return instance().open(url);
}

Browser& Browser::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<RecordingBrowser>();
    return *s;
}

// A reference taken from instance() before stays good only while someone else holds the old
// browser.
void Browser::setInstance(std::shared_ptr<Browser> browser) { slot() = std::move(browser); }

void Browser::resetForTests() { slot() = std::make_shared<RecordingBrowser>(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Browser", [] { Browser::resetForTests(); });
} // namespace

} // namespace platform
