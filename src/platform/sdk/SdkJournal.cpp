#include "platform/sdk/SdkJournal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Storage.h"

namespace platform {

namespace fs = std::filesystem;

SdkJournal::SdkJournal(std::string relativePath, size_t maxBytes) : relative_(std::move(relativePath)), maxBytes_(maxBytes) {}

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
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << line;
    bool ok = out && out.flush();
    if (!ok && !reported_) {
        // Straight to stderr: this journal is itself where reports would end up.
        reported_ = true;
        std::fprintf(stderr, "Could not write the journal %s\n", file.c_str());
    }
    return ok;
}

std::vector<std::string> SdkJournal::readLines() const {
    std::vector<std::string> lines;
    std::ifstream in(path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

} // namespace platform
