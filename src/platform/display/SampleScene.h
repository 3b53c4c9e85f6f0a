#pragma once
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace platform {

class DisplayKit;
class Image;
class MovieClip;
class TextField;
class TextureAtlas;

// What `pondaro` shows until the game's shell exists: a small scene that uses the kit — atlas
// images, a movie clip, text with a glow, a tweened object and a button that reacts to a tap.
// The atlas picture is drawn in code.
class SampleScene : public Sprite {
public:
    // Builds the scene; with a kit it also refills its atlas after every lost context.
    static std::shared_ptr<SampleScene> create(DisplayKit* kit = nullptr);
    ~SampleScene() override;

    static Bitmap makeAtlasBitmap();
    static std::string atlasDescription();

    // Draws the atlas picture again into the existing texture (after a lost context).
    void restoreTextures();
    const std::shared_ptr<TextureAtlas>& atlas() const { return atlas_; }
    const std::shared_ptr<Sprite>& button() const { return button_; }
    const std::shared_ptr<TextField>& buttonLabel() const { return label_; }
    const std::shared_ptr<MovieClip>& clip() const { return clip_; }
    int taps() const { return taps_; }

    void dispose() override;

private:
    SampleScene() = default;
    void build();
    void tweenStar(bool right);
    void onTap();

    DisplayKit* kit_ = nullptr;
    std::shared_ptr<TextureAtlas> atlas_;
    std::shared_ptr<Sprite> button_;
    std::shared_ptr<Image> buttonImage_;
    std::shared_ptr<TextField> label_;
    std::shared_ptr<MovieClip> clip_;
    std::shared_ptr<Image> star_;
    int taps_ = 0;
};

} // namespace platform
