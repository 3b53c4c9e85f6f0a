/*
 * Decodes one atlas page on demand by passing ContainerReader::decodeBitmap the location and size
 * recorded when the container was indexed. The constructor decides where the compressed bytes come
 * from: a non-null bytes_ means memory, otherwise the file at path_ is opened on each decode. Both
 * ways leave their reason in a local text, which gets the container's name and page number at the
 * end.
 */
#include "pellix/resource/ContainerPageSource.h"

#include "platform/ByteInput.h"

namespace pellix {

ContainerPageSource::ContainerPageSource(std::string name, size_t page, std::string path, uint64_t fileLength,
                                         ContainerReader::Location where, int width, int height)
    : name_(std::move(name)), page_(page), path_(std::move(path)), fileLength_(fileLength), where_(where),
      width_(width), height_(height) {}

ContainerPageSource::ContainerPageSource(std::string name, size_t page, std::shared_ptr<const std::string> bytes,
                                         ContainerReader::Location where, int width, int height)
    : name_(std::move(name)), page_(page), bytes_(std::move(bytes)), where_(where), width_(width), height_(height) {}

std::string ContainerPageSource::describe() const { return name_ + " atlas page " + std::to_string(page_); }

bool ContainerPageSource::decode(platform::PixelSink& sink, std::string* why) const {
    std::string fault;
    bool ok = false;
    if (bytes_) {
        // The range is tested before a pointer is formed from it.
        if (where_.offset + where_.length > bytes_->size()) {
            fault = "the page lies beyond the container's bytes";
        } else {
            platform::MemoryInput input(bytes_->data() + where_.offset, size_t(where_.length));
            ok = ContainerReader::decodeBitmap(input, where_, width_, height_, sink, &fault);
        }
    } else {
        platform::FileRangeInput input(path_, where_.offset, where_.length);
        // Another length means the file changed after loading, so the stored offset can no longer
        // be relied on. A negative length skips this test and leaves the outcome to decodeBitmap.
        if (input.fileLength() >= 0 && uint64_t(input.fileLength()) != fileLength_)
            fault = "the file is " + std::to_string(input.fileLength()) + " bytes long now, it was " +
                    std::to_string(fileLength_) + " when it was loaded";
        else
            ok = ContainerReader::decodeBitmap(input, where_, width_, height_, sink, &fault);
    }
    if (!ok && why) *why = "Damaged container " + name_ + ": atlas page " + std::to_string(page_) + ": " + fault;
    return ok;
}

} // namespace pellix
