#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/base/Component.h"
#include "ui/base/DialogUI.h"

namespace pellix {
class ImageResource;
}
namespace platform {
class Image;
}

namespace pondaro {

class PayoutTableMenu;

// One line of the payout table: the row's three reel symbols, and under them, after an arrow,
// up to two rewards with their amounts (a speed shot shows the coin picture with 100; another
// power-up its symbol, which is what the row wins).
class PayoutItems : public Component {
public:
    static constexpr int ITEM_FRAME_WIDTH = 30;
    static constexpr int ITEM_FRAME_HEIGHT = 30;
    static constexpr int PLACES = 7;
    static constexpr int AMOUNT_WIDTH = 80;
    static constexpr float AMOUNT_SIZE = 18;
    // The three symbols on top; below them a reward picture and its amount, twice.
    static constexpr std::array<std::array<int, 2>, PLACES> UI_RESOURCE_POSITION_INFO = {
        {{28, 0}, {62, 0}, {96, 0}, {28, 32}, {62, 32}, {148, 32}, {182, 32}}};
    static inline const std::string FILTERS_STRING =
        "name:dropShadowFilter,color:0x2a1608,distance:2,angle:45,blurX:2,blurY:2,strength:2";

    PayoutItems(std::shared_ptr<pellix::VffClip> clip, nlohmann::json row);
    // Lays out the line; it must be a child of the table already.
    void displayItemsInfo();
    const nlohmann::json& row() const { return row_; }
    // What each place shows, in order: a picture's name or an amount's text.
    const std::vector<std::string>& placed() const { return placed_; }

private:
    void placePicture(const std::string& name);
    void placeAmount(const std::string& text);

    nlohmann::json row_;
    int next_ = 0;
    std::vector<std::string> placed_;
};

// The payout table "slotMachine_all/payout_table": one line per payout row in two columns, built
// once with the dialog. No screen opens it; only its menu id does.
class PayoutTableMenu : public DialogUI {
public:
    static inline const std::string MENU_ID = "slotMachine_all/payout_table";
    static constexpr int ITEM_START_X = 42;
    static constexpr int ITEM_START_Y = 226;
    static constexpr int ITEM_OFFSET_X = 282;
    static constexpr int ITEM_OFFSET_Y = 68;
    static const std::vector<std::string> REEL_ITEMS_RESOURCE;

    using DialogUI::DialogUI;
    void init() override;
    void setData(const std::any& data) override { DialogUI::setData(data); }
    // A new picture for a symbol or reward name, or null when the table has none.
    std::shared_ptr<platform::Image> getItemResource(const std::string& name) const;
    // The picture name of a symbol or reward name ("" when none).
    static std::string pictureOf(const std::string& name);
    std::shared_ptr<PayoutItems> line(int index) const;
    int lineCount() const { return int(lines_.size()); }

protected:
    void addBackgound(const std::string& uiName) override;
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    std::shared_ptr<pellix::ImageResource> atlas_;
    std::map<std::string, std::shared_ptr<PayoutItems>> lines_;
};

} // namespace pondaro
