#pragma once
#include <memory>
#include <string>

#include "ui/base/Component.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

// One entry of the intro's friends strip: portrait with a cup, rank, name and score. Its clip is
// wider than the strip's window; the strip moves it and this entry shows or hides its parts by
// its x instead of clipping.
class LeaderBoardInfoItem : public Component {
public:
    // The entry shown: a friend, the player or a filler.
    struct Entry {
        std::string firstName;
        std::string name;
        std::string picSquare;
        std::string snid;
        double score = 0;
    };
    struct Rect {
        float x, y, width, height;
    };
    static constexpr Rect SN_IMAGE_RECT = {-10, 11, 86, 86};

    LeaderBoardInfoItem(std::shared_ptr<pellix::VffClip> clip, int index);

    void init() override;
    float bgPositionX() const;
    void updatePosition(double dx);
    void updateInfo(const Entry* entry, int rank);
    void dispose() override;

    // The host of the social network's public pictures ("https://graph.example.com"): an entry
    // without a picture of its own shows the square picture of its numeric social-network id
    // there. Empty (the default) shows none; only an https host is used.
    static inline std::string snPictureHost;
    // The fallback address for a social-network id, or "" when it may not be built.
    static std::string fallbackPicture(const std::string& snid);
    static std::string rankText(int rank);

    int index() const { return index_; }
    const std::shared_ptr<pellix::ImageLoader>& loader() const { return loader_; }

private:
    void applyVisibility();
    void onPictureLoaded();

    int index_;
    double x_ = 0; // kept unrounded; the bounds test cuts it toward zero
    std::shared_ptr<pellix::ImageLoader> loader_;
    bool loaderListening_ = false;
};

} // namespace pondaro
