#include "platform/Browser.h"

#include <cctype>

#include "platform/RecordingBrowser.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
std::shared_ptr<Browser>& slot() {
    static std::shared_ptr<Browser> browser;
    return browser;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
} // namespace

bool Browser::isOpenable(const std::string& url) {
    size_t rest;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (url.size() <= rest || url[rest] == '/') return false; // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Browser::openUrl(const std::string& url) {
    if (!isOpenable(url)) return false;
    return instance().open(url);
}

Browser& Browser::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<RecordingBrowser>();
    return *s;
}

void Browser::setInstance(std::shared_ptr<Browser> browser) { slot() = std::move(browser); }

void Browser::resetForTests() { slot() = std::make_shared<RecordingBrowser>(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Browser", [] { Browser::resetForTests(); });
} // namespace

} // namespace platform
