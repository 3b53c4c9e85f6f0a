/*
 * Builds a two-column dialog with one line per payout row and maps symbol and reward names to
 * atlas pictures. init gets the atlas and the rows, then creates a PayoutItems child for each row.
 * A line lays itself out by taking numbered places in turn, and asks its parent table for each
 * picture, so it has to be in the table before displayItemsInfo runs. The lines are kept by index
 * so that they can be looked up and moved together with the background.
 */
#include "ui/PayoutTableMenu.h"

#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/SlotMachineManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/display/Image.h"
#include "ui/ReelGroup.h"
#include "ui/SlotMachineScreen.h"

namespace pondaro {

namespace {
using SM = SlotMachineManager;
}

// ReelGroup's array holds only literal pointers and is constant-initialized, so this initializer
// can read it from another source file whatever the start-up order. The result has 16 symbol
// pictures followed by 3 reward pictures.
const std::vector<std::string> PayoutTableMenu::REEL_ITEMS_RESOURCE = [] {
    std::vector<std::string> list;
    for (const auto& s : ReelGroup::REEL_ITEMS_RESOURCE) list.push_back(s.picture);
    for (const char* p : {"money_big.png", "coins_big.png", "power.png"}) list.push_back(p);
    return list;
}();

// Reel symbols are searched before the reward keys, so a symbol would win if both used the same
// name.
std::string PayoutTableMenu::pictureOf(const std::string& name) {
    for (const auto& s : ReelGroup::REEL_ITEMS_RESOURCE)
        if (name == s.name) return s.picture;
    if (name == SM::REWARD_CASH_KEY) return "money_big.png";
    if (name == SM::REWARD_COIN_KEY) return "coins_big.png";
    if (name == SM::REWARD_ENERGY_KEY) return "power.png";
    if (name == SM::ICON_10_PONDARO_CASH) return "100_pondaro_coins.png";
    return "";
}

std::shared_ptr<platform::Image> PayoutTableMenu::getItemResource(const std::string& name) const {
    std::string picture = pictureOf(name);
    if (picture.empty() || !atlas_) return nullptr;
    return atlas_->getResource(picture);
}

void PayoutTableMenu::init() {
    _comps = {"button_close", "payOut_table_title_txt"};
    DialogUI::init();
    if (GlobalValue::resManager)
        atlas_ = GlobalValue::resManager->getReferenceAs<pellix::ImageResource>("slotMachineItems");
    // Without a slot machine manager the rows are an empty array and the dialog opens with no
    // lines.
    nlohmann::json rows =
        GlobalValue::slotMachineManager ? GlobalValue::slotMachineManager->getList() : nlohmann::json::array();
    int i = 0;
    for (const auto& row : rows) {
        auto item = create<PayoutItems>(nullptr, row);
        addChild(item);
        // Even indexes go left and odd ones right. Row 3 gets x = 42 + 1 * 282 = 324 and y = 226 +
        // 1 * 68 = 294.
        item->setX(float(ITEM_START_X + (i % 2) * ITEM_OFFSET_X));
        item->setY(float(ITEM_START_Y + (i / 2) * ITEM_OFFSET_Y));
        item->displayItemsInfo();
        lines_["payoutItems_" + std::to_string(i)] = item;
        ++i;
    }
}

std::shared_ptr<PayoutItems> PayoutTableMenu::line(int index) const {
    auto it = lines_.find("payoutItems_" + std::to_string(index));
    return it == lines_.end() ? nullptr : it->second;
}

void PayoutTableMenu::addBackgound(const std::string& uiName) {
    DialogUI::addBackgound(uiName);
    if (_menuBackground) {
        // These moves are relative to the current position, as is the one for the lines below, so
        // each call to this method lifts the existing lines by another 50.
        _menuBackground->setY(_menuBackground->y() - 50);
        _menuBackground->setWidth(_menuBackground->width() * 1.08f);
        _menuBackground->setX(_menuBackground->x() - 24);
    }
    if (_bg) _bg->setY(_bg->y() - 50);
    // The lines move up with the art.
    for (auto& [key, line] : lines_) line->setY(line->y() - 50);
}

void PayoutTableMenu::onTouchEnded(platform::Event& event) {
    if (auto close = component("button_close"); close && event.currentTarget() == close.get()) hidePanel();
}

void PayoutTableMenu::removePanel() {
    DialogUI::removePanel();
    if (SlotMachineScreen::isPopup && MenuSession::get().menuMask) MenuSession::get().menuMask->removeFromParent();
}

PayoutItems::PayoutItems(std::shared_ptr<pellix::VffClip> clip, nlohmann::json row)
    : Component(std::move(clip)), row_(std::move(row)) {}

// A place is used up even when there is no picture, so later items keep their positions. If the
// second reel name is unknown, the spot at x = 62 stays blank, placed_ records an empty string,
// and the third symbol still lands at x = 96.
void PayoutItems::placePicture(const std::string& name) {
    auto* table = dynamic_cast<PayoutTableMenu*>(parent());
    auto picture = table ? table->getItemResource(name) : nullptr;
    if (next_ >= PLACES) return;
    const auto& at = UI_RESOURCE_POSITION_INFO[size_t(next_++)];
    placed_.push_back(PayoutTableMenu::pictureOf(name));
    if (!picture) return;
    picture->setWidth(ITEM_FRAME_WIDTH);
    picture->setHeight(ITEM_FRAME_HEIGHT);
    picture->setX(float(at[0]));
    picture->setY(float(at[1]));
    addChild(picture);
}

void PayoutItems::placeAmount(const std::string& text) {
    if (next_ >= PLACES) return;
    const auto& at = UI_RESOURCE_POSITION_INFO[size_t(next_++)];
    placed_.push_back(text);
    auto field = pellix::TextField::create(AMOUNT_WIDTH, ITEM_FRAME_HEIGHT, text, "DejaVu Sans", AMOUNT_SIZE, 0xffe14d,
                                           true, FILTERS_STRING, "left");
    field->setX(float(at[0]));
    field->setY(float(at[1]));
    addChild(field);
}

// The three symbols take places 0 to 2, which leaves four places, enough for two rewards of a
// picture and an amount each.
void PayoutItems::displayItemsInfo() {
    // The arrow that leads from the symbols to what they pay.
    auto arrow = pellix::TextField::create(28, ITEM_FRAME_HEIGHT, "\xE2\x86\x92", "DejaVu Sans", 22, 0xffe14d, true,
                                           FILTERS_STRING, "left");
    arrow->setY(float(UI_RESOURCE_POSITION_INFO[3][1]));
    addChild(arrow);
    for (const char* reel : {"FirstReel", "SecondReel", "ThirdReel"})
        placePicture(row_.contains(reel) && row_[reel].is_string() ? row_[reel].get<std::string>() : "");
    // This order decides which rewards fit. A row with cash, coin and energy fills places 3 to 6
    // with the first two, and the energy calls then return without adding anything.
    for (const std::string& key : {SM::REWARD_CASH_KEY, SM::REWARD_COIN_KEY, SM::REWARD_ENERGY_KEY}) {
        if (!row_.contains(key) || !row_[key].is_number()) continue;
        placePicture(key);
        placeAmount(GlobalValue::transformNumber(row_[key].get<double>()));
    }
    if (row_.contains(SM::REWARD_POWERUP_KEY) && row_[SM::REWARD_POWERUP_KEY].is_string()) {
        if (row_[SM::REWARD_POWERUP_KEY].get<std::string>() == SM::REWARD_SPEED_SLOT) {
            placePicture(SM::REWARD_COIN_KEY);
            placeAmount("100");
        } else {
            placePicture(row_.contains("FirstReel") && row_["FirstReel"].is_string()
                             ? row_["FirstReel"].get<std::string>()
                             : "");
        }
    }
}

} // namespace pondaro
