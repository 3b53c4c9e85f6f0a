#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationData.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/RestoreableResource.h"
#include "platform/display/TextureAtlas.h"

namespace pellix {

// Frame animations from an ".ani" container: atlas pages, then a main XML naming the
// animations and their frames. Each name has a pool of ready instances (10 at load, 10 more
// whenever it runs empty). After a lost graphics context the same file is read again and the
// page textures are refilled in place, so every instance keeps working.
class AnimationResource : public RestoreableResource {
public:
    static constexpr const char* EXTENSION = ".ani";
    static constexpr int POOL_SIZE = 10;
    static constexpr int POOL_GROW = 10;

    explicit AnimationResource(std::string url);
    ~AnimationResource() override;

    // False (with the warning "Incorrect animation file extension!") for a path without
    // ".ani"; else starts reading the file and answers true. Ends with
    // "resourceeventloadcomplete", or "resourceeventloaderror" naming the file.
    bool load() override;
    void onContextRestore() override;
    // Decodes a whole container held in memory: the first time it builds atlases, data and
    // pools; after onContextRestore it refills the existing textures. Nothing changes when it
    // fails; the error names `name`. Sends no event.
    bool loadFromBytes(const std::string& name, const std::string& bytes, std::string* error = nullptr);

    // A pooled instance at (0, 0), playing from frame 0. Throws std::runtime_error
    // (" Didn't find animation pool for " + name) for an unknown name.
    std::shared_ptr<Animation> getInstance(const std::string& name);
    // Takes an instance back (ignored when its pool does not count it as in use). Throws
    // like getInstance for an unknown name.
    void instanceRemoved(Animation& animation);
    void dispose() override;

    const std::string& url() const { return url_; }
    bool hasAnimation(const std::string& name) const { return data_.count(name) != 0; }
    std::vector<std::string> animationNames() const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    const std::vector<std::shared_ptr<platform::TextureAtlas>>& atlases() const { return atlases_; }
    // Instances made, waiting and handed out for a name (0 for an unknown name).
    int poolCreated(const std::string& name) const;
    int poolAvailable(const std::string& name) const;
    int poolInUse(const std::string& name) const;
    bool isRestoring() const { return lostContext_; }

private:
    class AnimPool;
    void onLoaded();
    bool firstLoad(const std::string& name, ContainerReader& reader, std::string* error);
    bool restore(const std::string& name, ContainerReader& reader, std::string* error);
    AnimPool& poolFor(const std::string& name);

    std::string url_;
    std::map<std::string, std::shared_ptr<const AnimationData>> data_;
    std::map<std::string, std::unique_ptr<AnimPool>> pools_;
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases_;
    bool lostContext_ = false;
    bool decoded_ = false;
};

} // namespace pellix
