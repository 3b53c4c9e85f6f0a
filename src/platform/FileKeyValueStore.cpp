/*
 * Keeps a store's values in memory and mirrors them to one JSON file. The constructor fills the
 * memory from the file, callers then edit the values in place, and changes reach the disk when
 * flush is called. The text last known to be in the file is kept alongside, so flush can tell
 * whether there is anything to write.
 */
#include "platform/FileKeyValueStore.h"

#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/Storage.h"

namespace platform {

FileKeyValueStore::FileKeyValueStore(std::string safeName, std::string filePath)
    : name_(std::move(safeName)), path_(std::move(filePath)) {
    load();
}

std::string FileKeyValueStore::pathFor(const std::string& safeName) {
    return Storage::storagePath("stores/" + safeName + ".json");
}

void FileKeyValueStore::load() {
    if (!Storage::exists(path_)) return;
    std::string problem;
    auto text = Storage::readFile(path_, &problem);
    if (text) {
        auto parsed = parseJsonStrict(*text, &problem);
        if (parsed && parsed->is_object()) {
            data_ = std::move(*parsed);
            // Written out anew instead of keeping the text just read, so a file that differs only
            // in spacing does not count as changed at the next flush.
            onDisk_ = writeJson(data_);
            return;
        }
        if (parsed) problem = "not a record of values";
    }
    // Keep the damaged file for inspection instead of overwriting it on the next flush.
    std::string aside = path_ + ".corrupt";
    // Earlier damaged files keep their names: with .corrupt taken the next is .corrupt.1, then
    // .corrupt.2.
    for (int i = 1; Storage::exists(aside); ++i) aside = path_ + ".corrupt." + std::to_string(i);
    bool moved = std::rename(path_.c_str(), aside.c_str()) == 0;
    ErrorHook::report("KeyValueStore", "store \"" + name_ + "\" file " + path_ + " is damaged (" + problem + "); " +
                                           (moved ? "kept as " + aside : std::string("left in place")) +
                                           ", the store opens empty");
}

bool FileKeyValueStore::flush() {
    std::string text = writeJson(data_);
    if (onDisk_ && *onDisk_ == text) {
        lastFlush_ = WriteResult::success();
        return true;
    }
    std::string error;
    AtomicFile::Options options;
    options.sync = durable_;
    if (AtomicFile::write(path_, text, options, &error)) {
        // Updated only after the write succeeded, so after a failure the next flush does not
        // mistake the new text for saved.
        onDisk_ = std::move(text);
        lastFlush_ = WriteResult::success();
        return true;
    }
    const int cause = errno;
    lastFlush_ = WriteResult::failure("store \"" + name_ + "\" not saved: " + error, cause);
    ErrorHook::report("KeyValueStore", lastFlush_.error);
    return false;
}

void FileKeyValueStore::clear() {
    data_ = nlohmann::ordered_json::object();
    Storage::removeFile(path_);
    // With no known text, the next flush writes the file even if the store is still empty.
    onDisk_.reset();
}

} // namespace platform
