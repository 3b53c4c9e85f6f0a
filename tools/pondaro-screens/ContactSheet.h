#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pondaroscreens {

struct SheetEntry {
    std::string caption;
    std::filesystem::path picture;
};

// One PNG with every picture as a thumbnail over its caption, in the order given. False, with
// why set, when a picture cannot be read or the sheet cannot be written.
bool writeContactSheet(const std::vector<SheetEntry>& entries, const std::filesystem::path& out, std::string* why);

} // namespace pondaroscreens
