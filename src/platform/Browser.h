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

    static Browser& instance();
    static void setInstance(std::shared_ptr<Browser> browser);
    // Installs a RecordingBrowser so that tests never start a real one.
    static void resetForTests();
};

} // namespace platform
