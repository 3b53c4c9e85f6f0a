#pragma once
#include <memory>
#include <string>

#include "pellix/event/EventManager.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"

namespace pellix {

class ResourceLoader;

// A sprite that shows one picture fetched from an address: an http or https address, or a
// relative asset path inside the application directory (anything else is refused). It sends
// "complete" when a picture of a new address is on show, and at once when asked again for the
// address already shown. After a lost graphics context it fetches the address again into the
// same texture. A failed fetch shows nothing new and forgets the address, so asking again
// retries.
class ImageLoader : public platform::Sprite {
public:
    static constexpr const char* COMPLETE = "complete";

    static std::shared_ptr<ImageLoader> create();
    ImageLoader();
    ~ImageLoader() override;

    // width or height 0 keeps the picture's own size on that axis.
    void load(const std::string& url, int width = 0, int height = 0);

    const std::string& url() const { return url_; }
    bool loaded() const { return loaded_; }
    bool isFetching() const;
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }
    const std::shared_ptr<platform::Image>& image() const { return image_; }

    void dispose() override;

private:
    void fetch();
    void onFetched();
    void onFailed(const std::string& why);
    void onContextCreated();

    std::string url_;
    int width_ = 0, height_ = 0;
    std::shared_ptr<platform::Texture> texture_;
    std::shared_ptr<platform::Image> image_;
    bool loaded_ = false;
    bool reloading_ = false;
    std::shared_ptr<ResourceLoader> fetcher_;
    EventManager em_;
};

} // namespace pellix
