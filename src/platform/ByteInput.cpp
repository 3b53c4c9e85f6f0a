/*
 * Feeds a reader through repeated next() calls, from memory in one go or from a file range through
 * a reused buffer, and tells a plain end from an error by failed().
 */
#include "platform/ByteInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool MemoryInput::next(const uint8_t*& data, size_t& size, std::string*) {
    if (given_ || size_ == 0) {
        size = 0;
        return false;
    }
    given_ = true;
    data = data_;
    size = size_;
    return true;
}

// A piece of 0 becomes 1: reads of no bytes would look like a file that ended early. A failed open
// is kept as text, since errno will have changed by the time next() reports it.
FileRangeInput::FileRangeInput(std::string path, uint64_t offset, uint64_t length, size_t piece)
    : path_(std::move(path)), offset_(offset), left_(length), buffer_(std::max<size_t>(piece, 1)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) openError_ = std::strerror(errno);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) fileLength_ = int64_t(st.st_size);
}

FileRangeInput::~FileRangeInput() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileRangeInput::next(const uint8_t*& data, size_t& size, std::string* why) {
    size = 0;
    if (fd_ < 0) {
        failed_ = true;
        if (why) *why = "cannot open " + path_ + ": " + openError_;
        return false;
    }
    if (left_ == 0) return false;
    // With 100000 bytes left and a 65536 byte buffer, full reads give 65536 and then 34464; a
    // shorter read only moves the offset less.
    const size_t want = size_t(std::min<uint64_t>(left_, buffer_.size()));
    ssize_t n;
    do n = ::pread(fd_, buffer_.data(), want, off_t(offset_));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        failed_ = true;
        if (why) *why = "cannot read " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (n == 0) {
        failed_ = true;
        if (why) *why = path_ + " ends " + std::to_string(left_) + " bytes early";
        return false;
    }
    offset_ += uint64_t(n);
    left_ -= uint64_t(n);
    data = buffer_.data();
    size = size_t(n);
    return true;
}

} // namespace platform
