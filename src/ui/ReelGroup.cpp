/*
 * Runs three reels that share one shuffled ring of 16 symbols. A payout row names symbols; each
 * name is turned into a symbol number and then into the ring slot that holds it, which becomes
 * that reel's target. Pictures are found the other way, from slot to symbol to atlas name. When
 * the third reel reports that it has stopped, the group sends its own complete event after a short
 * delay.
 */
#include "ui/ReelGroup.h"

#include <vector>

#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/Random.h"
#include "platform/display/Image.h"
#include "ui/SpinningReel.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<ReelGroup>();
    return logger;
}
} // namespace

// The position in this array is the symbol number stored in itemIndexConfig_, so the monkey has to
// stay first to match slot 0. Names are compared exactly with those in the payout rows.
const std::array<ReelGroup::Symbol, 16> ReelGroup::REEL_ITEMS_RESOURCE = {{
    {"Bubble_monkey.png", "monkey face"},
    {"5_pondaro_cash.png", "5 pondaro cash"},
    {"100_pondaro_coins.png", "speed slot"},
    {"20_pondaro_cash.png", "20 pondaro cash"},
    {"50_pondaro_cash.png", "50 pondaro cash"},
    {"fruit_blue.png", "cyan lemon"},
    {"fruit_green.png", "green melon"},
    {"fruit_navy.png", "blue berry"},
    {"fruit_orange.png", "yellow orange"},
    {"fruit_pink.png", "pink strawberry"},
    {"fruit_purple.png", "purple grape"},
    {"large_treasure_chest.png", "large chest"},
    {"medium_chest.png", "medium chest"},
    {"small_chest.png", "small chest"},
    {"powerup_add_friends.png", "+2 friends bubbles"},
    {"powerup_extra_bubbles.png", "+6 extra bubble"},
}};

ReelGroup::ReelGroup() : Component(nullptr) {}
ReelGroup::~ReelGroup() = default;

void ReelGroup::init() {
    Component::init();
    if (GlobalValue::resManager)
        atlas_ = GlobalValue::resManager->getReferenceAs<pellix::ImageResource>("slotMachineItems");
    // Slot 0 is the monkey; symbols 1 to 15 take the free places in a uniform random order.
    itemIndexConfig_[0] = 0;
    // Holds the free slots as offsets from slot 1. If the first draw picks index 4, symbol 1 goes
    // to slot 5 and offset 4 is erased, so no slot is given out twice.
    std::vector<int> places;
    for (int p = 0; p < 15; ++p) places.push_back(p);
    for (int symbol = 1; symbol <= 15; ++symbol) {
        auto at = size_t(platform::Random::nextInt(platform::Random::META, 0, int64_t(places.size())));
        itemIndexConfig_[size_t(1 + places[at])] = symbol;
        places.erase(places.begin() + long(at));
    }
    // The reels come after the atlas and the ring order because they get a pointer to this group,
    // through which both are read.
    for (int n = 1; n <= REEL_NUMBER; ++n) {
        auto reel = create<SpinningReel>(nullptr, n, this);
        reel->setX(float(REEL_WINDOW_POS[size_t(n - 1)][0]));
        reel->setY(float(REEL_WINDOW_POS[size_t(n - 1)][1]));
        addChild(reel);
        reel->initItemsPool();
        reels_[size_t(n - 1)] = reel;
    }
    _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(reels_[2]), SpinningReel::COMPLETE,
                          [this](platform::Event&) { onReelThreeComplete(); });
}

int ReelGroup::symbolOfName(const std::string& name) {
    for (size_t i = 0; i < REEL_ITEMS_RESOURCE.size(); ++i)
        if (name == REEL_ITEMS_RESOURCE[i].name) return int(i);
    return -1;
}

// Searches the ring for the symbol's number: if slot 5 holds symbol 1, "5 pondaro cash" gives 5.
// After init each symbol has exactly one slot, so -1 then means an unknown name.
int ReelGroup::slotOfName(const std::string& name) const {
    int symbol = symbolOfName(name);
    if (symbol < 0) return -1;
    for (size_t slot = 0; slot < itemIndexConfig_.size(); ++slot)
        if (itemIndexConfig_[slot] == symbol) return int(slot);
    return -1;
}

std::shared_ptr<platform::Image> ReelGroup::getItemByIndex(int slot) const {
    if (!atlas_ || slot < 0 || slot >= REEL_ITEMS_NUM) return nullptr;
    return atlas_->getResource(REEL_ITEMS_RESOURCE[size_t(itemIndexConfig_[size_t(slot)])].picture);
}

// Reel numbers start at 1, so reel 3 is reels_[2]; numbers outside 1 to 3 give null.
SpinningReel* ReelGroup::reelGroup(int reelNumber) const {
    if (reelNumber < 1 || reelNumber > REEL_NUMBER) return nullptr;
    return reels_[size_t(reelNumber - 1)].get();
}

void ReelGroup::startReelSpinning(const nlohmann::json& row) {
    // Random targets are drawn first and then overwritten where a name is known. One unknown name
    // leaves just that reel random, while a row lacking any of the three fields leaves all of them
    // random.
    for (auto& t : targets_) t = int(platform::Random::nextInt(platform::Random::META, 0, REEL_ITEMS_NUM));
    static const char* const fields[] = {"FirstReel", "SecondReel", "ThirdReel"};
    if (row.is_object() && row.contains(fields[0]) && row.contains(fields[1]) && row.contains(fields[2])) {
        for (size_t i = 0; i < 3; ++i) {
            const auto& name = row[fields[i]];
            int slot = name.is_string() ? slotOfName(name.get<std::string>()) : -1;
            if (slot >= 0) targets_[i] = slot;
        }
    }
    log()->debug("FirstReelTarget: " + std::to_string(targets_[0]));
    log()->debug("SecondReelTarget: " + std::to_string(targets_[1]));
    log()->debug("ThirdReelTarget: " + std::to_string(targets_[2]));
    for (size_t i = 0; i < 3; ++i) reels_[i]->startSpinning(targets_[i]);
}

void ReelGroup::update() {
    for (auto& reel : reels_)
        if (reel) reel->updateStartItems();
}

void ReelGroup::onReelThreeComplete() {
    // Without a timer the event goes out at once, so listeners are not left waiting.
    if (!GlobalValue::timer) {
        dispatchEventWith(COMPLETE);
        return;
    }
    auto watch = alive_.watch();
    delayId_ = GlobalValue::timer->delayCallBack(
        [this, watch] {
            // The token is checked before any member is touched, because the callback holds a
            // plain this pointer.
            if (!watch) return;
            delayId_ = -1;
            dispatchEventWith(COMPLETE);
        },
        1);
}

void ReelGroup::dispose() {
    if (disposed_) return;
    // Ending the token first disarms a callback that is still pending, and the timer entry is then
    // removed as well. A delayId_ of -1 means that nothing is scheduled.
    alive_.end();
    if (delayId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(delayId_);
    delayId_ = -1;
    for (auto& reel : reels_)
        if (reel) reel->dispose();
    Component::dispose();
}

} // namespace pondaro
