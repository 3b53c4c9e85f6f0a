#pragma once
#include <memory>
#include <string>

#include "ui/base/Component.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

class BubbleFromFriendsPanel;

// One slot of the in-level friend-bubble panel: a friend's bubble ready to load into the
// launcher, an empty slot or a locked one.
class BubbleFromFriendsItem : public Component {
public:
    static constexpr double PICTURE_INSET = 5;
    // A long name gets no smaller than this share of the authored size before it is cut.
    static constexpr float MIN_NAME_SCALE = 0.7f;

    BubbleFromFriendsItem(std::shared_ptr<pellix::VffClip> clip, std::string color,
                          BubbleFromFriendsPanel* panel = nullptr)
        : Component(std::move(clip)), _color(std::move(color)), panel_(panel) {}
    void init() override;
    void dispose() override;

    // Fills the slot with the friend's bubble (a colour for a plain one), or locks it.
    void update(const std::string& qid, const std::string& color, bool holding, bool locked = false);
    void empty();
    bool isUsed() const { return _holding; }
    bool locked() const { return _locked; }
    const std::string& color() const { return _color; }
    const std::string& qid() const { return _qid; }
    const std::shared_ptr<pellix::ImageLoader>& loader() const { return loader_; }

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void showName(const std::string& name);
    void showPicture(const std::string& url);

    std::string _color;
    BubbleFromFriendsPanel* panel_;
    std::string _qid;
    bool _holding = false;
    bool _locked = false;
    std::shared_ptr<pellix::ImageLoader> loader_;
    float nameSize_ = 0;
};

} // namespace pondaro
