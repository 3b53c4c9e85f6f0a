#pragma once
// Running a built program from a test: no shell in between (arguments go as they are), both
// output streams captured, and a time limit after which it is killed with everything it started.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int status = -1;       // exit code, 128 + the signal that ended it, -1 when it could not start
    bool timedOut = false; // killed at the time limit
    std::string out;
    std::string err; // when it could not start: why
    bool ok() const { return status == 0 && !timedOut; }
    // Status and standard error, for a failure message.
    std::string describe() const;
};

struct RunOptions {
    // "NAME=value" entries set on top of the test's own environment.
    std::vector<std::string> env;
    // Where it runs; empty: the test's own working folder.
    std::filesystem::path workDir;
};

// A program without a slash is looked up on PATH.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout = std::chrono::seconds(120), const RunOptions& options = {});

// A program of this build (build/NAME).
std::filesystem::path builtProgram(const std::string& name);
// The checkout's root and the tests' data folder.
std::filesystem::path sourceDir();
std::filesystem::path testData();
// Whether a program of that name is on PATH.
bool onPath(const std::string& name);

// A fresh folder under the temp directory, named after the label, the process id and the running
// test (two checkouts and parallel tests never share one); removed when it goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& label);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    operator const std::filesystem::path&() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
