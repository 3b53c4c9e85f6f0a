#pragma once
#include <any>
#include <array>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

// The friend-selection dialog for asking bubbles: it lists the player's friends who play, each
// with the picture the other friend screens show, or says there are none. Only its close button
// (and the back key) does anything: it slides out and the menu it was opened from opens again.
class AskBubblesMenu : public DialogUI {
public:
    static constexpr size_t SLOT_NUM = 6;
    static constexpr double PICTURE_INSET = 4;

    AskBubblesMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    // The menu it was opened from (none: it only closes); the friends are listed anew.
    void setData(const std::any& data) override;
    void dispose() override;
    const std::string& backMenu() const { return backMenu_; }
    // The qids listed, slot by slot ("" for an empty slot).
    const std::array<std::string, SLOT_NUM>& listed() const { return listed_; }
    const std::shared_ptr<pellix::ImageLoader>& loader(size_t slot) const { return loaders_.at(slot); }

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    void listFriends();

    std::string backMenu_;
    std::array<std::string, SLOT_NUM> listed_;
    std::array<std::shared_ptr<pellix::ImageLoader>, SLOT_NUM> loaders_;
    float nameSize_ = 0;
};

} // namespace pondaro
