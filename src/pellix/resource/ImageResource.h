#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pellix/resource/RestoreableResource.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

namespace pellix {

class ResourceLoader;

// A texture atlas read in two steps: the atlas description (XML) at the given path, then the
// picture its imagePath names, in the description's folder. The picture's header is read then;
// its pixels are decoded from the file when the atlas is first drawn, and again after they were
// let go of. After a lost graphics context both
// files are read again and the atlas's texture is refilled in place, so every image made from
// it stays valid. A file that cannot be read, a description that is not a sound atlas (no
// imagePath among others) or a picture that cannot be decoded ends the load with
// "resourceeventloaderror" naming the file.
class ImageResource : public RestoreableResource {
public:
    // Sent by dispose() before anything is released, so pending waiters can let go.
    static constexpr const char* DISPOSE = "imageresourcedispose";

    explicit ImageResource(std::string path);
    ~ImageResource() override;

    bool load() override;
    void onContextRestore() override;
    // A new image of that sub-texture, or nullptr when the atlas has no such name (or is not loaded).
    std::shared_ptr<platform::Image> getResource(const std::string& name) const;
    void dispose() override;

    const std::string& path() const { return path_; }
    // The file the current step reads (the description, then the picture).
    const std::string& currentPath() const { return currentPath_; }
    const std::shared_ptr<platform::TextureAtlas>& atlas() const { return atlas_; }
    std::shared_ptr<platform::Texture> texture() const { return atlas_ ? atlas_->texture() : nullptr; }
    // The atlas lets go of its pixels, to decode them again when drawn; answers the bytes.
    size_t releasePixels() { return atlas_ && atlas_->texture() ? atlas_->texture()->releasePixels() : 0; }
    bool isRestoring() const { return restore_; }

private:
    enum class Step { Text, Image };
    void onDescriptionLoaded();
    void onImageLoaded();
    void fail(const std::string& message);
    void startStep();

    std::string path_;
    std::string currentPath_;
    Step step_ = Step::Text;
    std::shared_ptr<platform::TextureAtlas> atlas_;
    std::optional<platform::TextureAtlas::Description> description_;
    // The loader of the step that just finished; it is still delivering its own completion.
    std::shared_ptr<ResourceLoader> finishedLoader_;
    bool restore_ = false;
};

} // namespace pellix
