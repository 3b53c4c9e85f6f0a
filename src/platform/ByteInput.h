#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Bytes handed out piece by piece, so a reader never needs the whole of a file at once.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // The next piece: `data` and `size` stay valid until the next call. False at the end (size
    // 0) or on a read error (why set, and failed() true).
    virtual bool next(const uint8_t*& data, size_t& size, std::string* why) = 0;
    bool failed() const { return failed_; }

protected:
    bool failed_ = false;
};

// A span of memory, handed out in one piece.
class MemoryInput : public ByteInput {
public:
    MemoryInput(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    bool next(const uint8_t*& data, size_t& size, std::string* why) override;

private:
    const uint8_t* data_;
    size_t size_;
    bool given_ = false;
};

// `length` bytes of a file from `offset` on, read in pieces of `piece` bytes.
class FileRangeInput : public ByteInput {
public:
    FileRangeInput(std::string path, uint64_t offset, uint64_t length, size_t piece = 64u << 10);
    ~FileRangeInput() override;
    FileRangeInput(const FileRangeInput&) = delete;
    FileRangeInput& operator=(const FileRangeInput&) = delete;
    bool next(const uint8_t*& data, size_t& size, std::string* why) override;
    // The file's length when it was opened (-1 when it could not be).
    int64_t fileLength() const { return fileLength_; }

private:
    std::string path_;
    int fd_ = -1;
    uint64_t offset_;
    uint64_t left_;
    int64_t fileLength_ = -1;
    std::string openError_;
    std::vector<uint8_t> buffer_;
};

} // namespace platform
