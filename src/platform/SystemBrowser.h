#pragma once
#include <string>
#include <vector>

#include "platform/Browser.h"

namespace platform {

// The desktop's browser through xdg-open, started with an argument list (never a shell).
class SystemBrowser : public Browser {
public:
    explicit SystemBrowser(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~SystemBrowser() override;
    bool open(const std::string& url) override;

private:
    void reap();
    std::string program_;
    std::vector<int> children_; // process ids still to collect
};

} // namespace platform
