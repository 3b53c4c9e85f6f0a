#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationData.h"
#include "pellix/resource/ContainerResource.h"

namespace pellix {

// Frame animations from an ".ani" container: atlas pages, then a main XML naming the
// animations and their frames. Each name has a pool of ready instances (10 at load, 10 more
// whenever it runs empty). After a lost graphics context the same file is read again and the
// page textures are refilled in place, so every instance keeps working.
class AnimationResource : public ContainerResource {
public:
    static constexpr const char* EXTENSION = ".ani";
    static constexpr int POOL_SIZE = 10;
    static constexpr int POOL_GROW = 10;

    explicit AnimationResource(std::string url);
    ~AnimationResource() override;

    // load() wants ".ani" in the path; the first decode builds atlases, data and pools.
    // A pooled instance at (0, 0), playing from frame 0. Throws std::runtime_error
    // (" Didn't find animation pool for " + name) for an unknown name.
    std::shared_ptr<Animation> getInstance(const std::string& name);
    // Takes an instance back (ignored when its pool does not count it as in use). Throws
    // like getInstance for an unknown name.
    void instanceRemoved(Animation& animation);
    void dispose() override;

    bool hasAnimation(const std::string& name) const { return data_.count(name) != 0; }
    std::vector<std::string> animationNames() const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    // Instances made, waiting and handed out for a name (0 for an unknown name).
    int poolCreated(const std::string& name) const;
    int poolAvailable(const std::string& name) const;
    int poolInUse(const std::string& name) const;

protected:
    bool firstLoad(const std::string& name, ContainerReader& reader, std::string* error) override;
    void loadStarted() override;
    void pageStep(PageStep step) override;

private:
    class AnimPool;
    AnimPool& poolFor(const std::string& name);

    std::map<std::string, std::shared_ptr<const AnimationData>> data_;
    std::map<std::string, std::unique_ptr<AnimPool>> pools_;
};

} // namespace pellix
