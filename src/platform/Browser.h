#pragma once
#include <memory>
#include <string>

namespace platform {

// Opening an address in the system browser. Only http and https addresses are opened: they
// often come from outside (server answers, friends' records).
class Browser {
public:
    virtual ~Browser() = default;
    // Called with an address that passed the check; answers whether the browser was started.
    virtual bool open(const std::string& url) = 0;

    // Checks the address, then hands it to the installed browser; false for anything else.
    static bool openUrl(const std::string& url);
    // http:// or https:// (any case), something after it, no blanks or control characters.
    static bool isOpenable(const std::string& url);

    // The composition root installs the system browser; until then (and in tests) a
    // RecordingBrowser only remembers the address, so no test starts a real browser.
    static Browser& instance();
    static void setInstance(std::shared_ptr<Browser> browser);
    static void resetForTests();
};

} // namespace platform
