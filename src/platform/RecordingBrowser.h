#pragma once
#include <string>
#include <vector>

#include "platform/Browser.h"

namespace platform {

// Test double (and headless runs): remembers what would have been opened.
class RecordingBrowser : public Browser {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

} // namespace platform
