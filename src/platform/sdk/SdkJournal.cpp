#include "platform/sdk/SdkJournal.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Storage.h"

namespace platform {

namespace fs = std::filesystem;

SdkJournal::SdkJournal(std::string relativePath, size_t maxBytes)
    : relative_(std::move(relativePath)), maxBytes_(maxBytes) {}

std::string SdkJournal::path() const { return Storage::storagePath(relative_); }

bool SdkJournal::append(const std::string& entry) {
    const std::string file = path();
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (!ec && size > maxBytes_) {
        fs::rename(file, file + ".1", ec);
    }
    std::string line;
    line.reserve(entry.size() + 1);
    for (char c : entry) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '\n';
    if (!checkedEnd_) {
        // A kill can cut the last record short; the next one must not be glued to it.
        checkedEnd_ = true;
        dropTornEnd(file);
    }
    // One write per record on an appending descriptor: a line is there whole, or (killed in the
    // middle of a large one) cut at the end, which readers skip.
    bool ok = false;
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        size_t done = 0;
        while (done < line.size()) {
            ssize_t n = ::write(fd, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ok = done == line.size();
        if (::close(fd) != 0) ok = false;
    }
    if (!ok && !reported_) {
        // Straight to stderr: this journal is itself where reports would end up.
        reported_ = true;
        std::fprintf(stderr, "Could not write the journal %s\n", file.c_str());
    }
    return ok;
}

void SdkJournal::dropTornEnd(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return;
    const std::streamoff size = in.tellg();
    if (size <= 0) return;
    // Back from the end to the last line break, a block at a time.
    std::streamoff end = size, keep = 0;
    char block[4096];
    bool whole = false, found = false;
    while (end > 0 && !found) {
        const std::streamoff start = end > std::streamoff(sizeof(block)) ? end - std::streamoff(sizeof(block)) : 0;
        in.seekg(start);
        in.read(block, end - start);
        if (in.gcount() != end - start) return;
        for (std::streamoff i = end - start; i-- > 0;) {
            if (block[i] == '\n') {
                whole = start + i == size - 1;
                keep = start + i + 1;
                found = true;
                break;
            }
        }
        end = start;
    }
    if (whole) return;
    in.close();
    std::error_code ec;
    fs::resize_file(file, static_cast<uintmax_t>(keep), ec);
}

std::vector<std::string> SdkJournal::readLines() const {
    std::vector<std::string> lines;
    std::ifstream in(path(), std::ios::binary);
    std::string line;
    // A last line without its line break was cut by a kill: it is not a record.
    while (std::getline(in, line))
        if (!in.eof()) lines.push_back(line);
    return lines;
}

} // namespace platform
