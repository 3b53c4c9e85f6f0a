#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A text file under the storage directory that grows by one line per entry. Past its size limit
// the file is moved to "<file>.1" and a new one is begun, so a long run cannot fill the disk.
class SdkJournal {
public:
    explicit SdkJournal(std::string relativePath, size_t maxBytes = size_t(1) << 20);

    // Line breaks inside the entry are written as "\n". Each record goes out in one write and a
    // record cut short by a kill is dropped (by the next append, and skipped by readLines).
    // Answers false when it could not write.
    bool append(const std::string& entry);
    std::string path() const;
    std::vector<std::string> readLines() const;

private:
    static void dropTornEnd(const std::string& file);

    std::string relative_;
    size_t maxBytes_;
    bool reported_ = false;
    bool checkedEnd_ = false;
};

} // namespace platform
