#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pellix/resource/ContainerReader.h"
#include "platform/display/PixelSource.h"

namespace pellix {

// One atlas page of a packed container, decoded from the container when it is drawn: from the
// file it was loaded from (read again, only the page's own compressed bytes where the file has
// full-flush points), or from the container's bytes held in memory.
class ContainerPageSource : public platform::PixelSource {
public:
    // The page in a file that must still be `fileLength` bytes long.
    ContainerPageSource(std::string name, size_t page, std::string path, uint64_t fileLength,
                        ContainerReader::Location where, int width, int height);
    // The page in bytes held in memory.
    ContainerPageSource(std::string name, size_t page, std::shared_ptr<const std::string> bytes,
                        ContainerReader::Location where, int width, int height);

    bool decode(platform::PixelSink& sink, std::string* why) const override;
    std::string describe() const override;

private:
    std::string name_;
    size_t page_;
    std::string path_;
    uint64_t fileLength_ = 0;
    std::shared_ptr<const std::string> bytes_;
    ContainerReader::Location where_;
    int width_, height_;
};

} // namespace pellix
