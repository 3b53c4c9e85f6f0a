#include "platform/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

SystemBrowser::~SystemBrowser() { reap(); }

void SystemBrowser::reap() {
    // xdg-open hands over to the browser and ends soon; collect it so no zombie stays.
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t r = ::waitpid(static_cast<pid_t>(*it), &status, WNOHANG);
        it = r == 0 ? std::next(it) : children_.erase(it);
    }
}

bool SystemBrowser::open(const std::string& url) {
    reap();
    std::string prog = program_;
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(static_cast<int>(pid));
    return true;
}

} // namespace platform
