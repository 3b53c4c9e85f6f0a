/*
 * Loads the pieces that menus and levels share and hands them out on request. init fills them in
 * one pass: the dimming mask goes to MenuSession, the write mask to a static, and the logo and
 * level data stay in the scene. The loading bar is made later, on first need, and has two possible
 * homes: changeMenu puts it in this scene, while showLoading puts it on the main scene. Menu
 * backgrounds and logos go out as separate clips, so that a caller can place and scale its own.
 * setInGameMap needs a region and its pictures selected in MenuSession beforehand.
 */
#include "scene/CommonScene.h"

#include "manager/MenuSession.h"

#include "game/definition/LevelCheck.h"
#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "objects/RegionObject.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "pellix/scene/MainScene.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/display/Image.h"
#include "ui/GameLoading.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<CommonScene>();
    return logger;
}

// Says at load what a damaged level or hopper record is and in which file, rather than only when
// the player opens that level (which is then refused as before).
void reportLevelFaults(const pellix::JsonResource& levels, const nlohmann::json& levelData,
                       const std::shared_ptr<pellix::JsonResource>& hoppers) {
    // Without a hopper resource the check gets a JSON null in its place, so the level data is
    // still examined.
    const nlohmann::json hopperData = hoppers ? hoppers->getData() : nlohmann::json();
    const auto faults = LevelCheck::fileFaults(levelData, hopperData, LevelCheck::Words::lenient);
    // Bounds the log for a badly damaged file: with 23 faults, 20 are written out and the last
    // line reports 3 more; with exactly 20 there is no such line.
    constexpr size_t SHOWN = 20;
    for (size_t i = 0; i < faults.size() && i < SHOWN; ++i) {
        const auto& f = faults[i];
        // The test of hoppers guards the dereference; a fault without a hopper file to name is put
        // down to the level file.
        const std::string& file =
            f.source == LevelCheck::Source::hopperFile && hoppers ? hoppers->path() : levels.path();
        log()->error(file + ": " + f.text);
    }
    if (faults.size() > SHOWN)
        log()->error(levels.path() + ": " + std::to_string(faults.size() - SHOWN) + " more faults in the level files");
}

} // namespace

CommonScene::CommonScene() = default;
// Counterpart of setCurrent at the end of init.
CommonScene::~CommonScene() { clearCurrent(this); }

void CommonScene::configResourceDic() {
    // Keys are menu ids, values the names of clips in the shared pack. A menu without an entry
    // here gets no background from getMenuBackground.
    _menusBgDic = {{"logionMenu/loginMenu", "outGameMenuBg/loginMenuBg"},
                   {"pauseMenu/pauseMenu", "inGameMenuBg/pauseMenuBg"},
                   {"outroMenu/Outro_page", "inGameMenuBg/Outro_page_bg"},
                   {"sendBonuMenu/sendBonuMenu", "inGameMenuBg/sendBonuMenuBg"},
                   {"powerUp/ingame_powerup_bg", "inGameMenuBg/powerups"},
                   {"slotMachine_all/payout_table", "inGameMenuBg/how_to_play_bg"}};
    _resourceDic.clear();
    _resourceDic[GAME_LOADING_UINAME] = "sharedMenus_vff";
    // Registers the clip names, the values of the table, since those are what the pack holds; the
    // menu ids on the left belong to other scenes' tables.
    for (auto& [menu, bg] : _menusBgDic) _resourceDic[bg] = "sharedMenus_vff";
    _resourceDic[LOGO_MONKEY_UINAME] = "monkeyLogo_vff";
}

void CommonScene::init() {
    _menus.clear();
    configResourceDic();
    _resource.clear();
    auto& res = GlobalValue::resManager;
    // A missing manager or picture resource is tolerated: the masks are then left alone and the
    // rest of init goes on.
    if (auto images = res ? res->getReferenceAs<pellix::ImageResource>("basicImageResource") : nullptr) {
        _menuMask = images->getResource("BlackMask.png");
        s_writeMask = images->getResource("WriteMask.png");
        if (_menuMask) {
            auto* root = pellix::Pellix::current();
            // The 640 by 960 fallback serves a run without a current Pellix root.
            float pw = root ? float(root->productionWidth) : 640.f, ph = root ? float(root->productionHeight()) : 960.f;
            // A tenth more than the screen upwards.
            _menuMask->setWidth(pw);
            // For a height of 960 the mask is 1056 high and starts at -96, so its lower edge still
            // meets the screen's at 960.
            _menuMask->setHeight(ph * 1.1f);
            _menuMask->setY(-ph / 10);
            _menuMask->setAlpha(0.5f);
        }
    }
    // Handed over even when null; the menu scene tests menuMask before it adds it.
    MenuSession::get().menuMask = _menuMask;
    if (auto logo = res ? res->getReferenceAs<pellix::VffResource>("monkeyLogo_vff") : nullptr)
        _monkeyLogo = logo->getInstance(LOGO_MONKEY_UINAME);
    GameSoundManager::getRescource();
    if (auto levels = res ? res->getReferenceAs<pellix::JsonResource>("level_json") : nullptr) {
        // Kept for getCurrentLevelOneStarScore, which reads the star values from it on demand.
        _levelData = levels->getData();
        reportLevelFaults(*levels, _levelData, res->getReferenceAs<pellix::JsonResource>("game_hopper", false));
    }
    // Without a config manager the session keeps the unlock level it already has; 8 is the default
    // handed to the lookup.
    if (GlobalValue::configManager)
        MenuSession::get().SLOT_MACHINE_UNLOCKED_LEVEL_INDEX =
            GlobalValue::configManager->getInt(ConfigManager::GAME_SETTING_FILE, "PowerupsUnlockLevel", 8);
    // Comes last, so that code reaching the scene as the current common screen finds the masks,
    // logo and level data in place.
    setCurrent(this);
}

// Creates the loading bar once and returns the same one from then on. It is also entered in
// _menus, where changeMenu looks first.
std::shared_ptr<GameLoading> CommonScene::makeLoading() {
    if (_gameLoading) return _gameLoading;
    auto pack = GlobalValue::resManager
                    ? GlobalValue::resManager->getReferenceAs<pellix::VffResource>("sharedMenus_vff")
                    : nullptr;
    _gameLoading = BaseUI::create<GameLoading>(pack, GAME_LOADING_UINAME);
    _gameLoading->setResourceId("sharedMenus_vff");
    _menus[GAME_LOADING_UINAME] = _gameLoading;
    return _gameLoading;
}

// An empty id takes the current menu down, an unknown one throws, and the loading bar is the one
// menu created here on demand. The data argument is not used.
void CommonScene::changeMenu(const std::string& menuId, const std::any&) {
    if (menuId.empty()) {
        if (_curMenu) _curMenu->removeFromParent();
        _curMenu.reset();
        return;
    }
    std::shared_ptr<BaseUI> menu;
    auto it = _menus.find(menuId);
    if (it != _menus.end()) {
        menu = it->second;
    } else if (menuId == GAME_LOADING_UINAME) {
        menu = makeLoading();
    } else {
        throw std::invalid_argument("The common scene has no menu " + menuId);
    }
    // Each scene change starts the bar from empty.
    if (menu == _gameLoading) _gameLoading->initProgress();
    // The same menu shown again is not detached first; it is only brought to the front below.
    if (_curMenu && _curMenu != menu) _curMenu->removeFromParent();
    _curMenu = menu;
    // The parent is compared because showLoading may have left the bar on the main scene, from
    // where it has to come back.
    if (menu->parent() != this) addChild(menu);
    menu->toTop();
}

void CommonScene::showLoading() {
    auto loading = makeLoading();
    loading->initProgress();
    // Read before addChild below, which moves the bar to the main scene and would change the
    // answer.
    bool wasChild = loading->parent() == this;
    auto* root = pellix::Pellix::current();
    if (root && root->mainScene()) root->mainScene()->addChild(loading);
    if (!wasChild) loading->toTop();
}

void CommonScene::hideLoading() {
    auto* root = pellix::Pellix::current();
    // Takes the bar off only when it hangs on the main scene. One that changeMenu placed in this
    // scene stays until another change or removeLoading.
    if (_gameLoading && root && root->mainScene() && _gameLoading->parent() == root->mainScene().get())
        _gameLoading->removeFromParent();
}

// Empties the scene but not the cache: _gameLoading and _menus still hold the bar, so the next
// scene change reuses it.
void CommonScene::removeLoading() {
    removeChildren();
    _curMenu.reset();
}

// Leaves the previous background in place when no region is selected or its picture is missing.
void CommonScene::setInGameMap() {
    const auto& session = MenuSession::get();
    if (!session.selectRegionObj || !session.selectedRegionImageResource) return;
    auto* root = pellix::Pellix::current();
    std::string name = "Region_" + std::to_string(session.selectRegionObj->regionIndex);
    // Weak devices take a picture of another name: region 3 is "Region_3" normally and
    // "Region_3256" there.
    if (root && root->isWeakDevice) name += "256";
    auto image = session.selectedRegionImageResource->getResource(name);
    if (!image) return;
    image->setWidth(root ? float(root->productionWidth) : 640.f);
    image->setHeight(root ? float(root->productionHeight()) : 960.f);
    _ingameBg = image;
}

std::shared_ptr<pellix::VffClip> CommonScene::getMenuBackground(const std::string& menuId) const {
    auto it = _menusBgDic.find(menuId);
    if (it == _menusBgDic.end() || !GlobalValue::resManager) return nullptr;
    auto pack = GlobalValue::resManager->getReferenceAs<pellix::VffResource>("sharedMenus_vff");
    return pack ? pack->getInstance(it->second) : nullptr;
}

std::shared_ptr<pellix::VffClip> CommonScene::monkeyLogo() const {
    if (!_monkeyLogo) return nullptr;
    // The scaling is applied to the clone, so the kept clip stays as loaded and repeated calls do
    // not add up their scaling.
    auto clone = _monkeyLogo->clone();
    if (clone) GlobalValue::adjustSizeAndPosition(*clone);
    return clone;
}

// Looks up the first entry of the selected level's star_values: with [1000, 2000, 3000] the result
// is 1000. No selected level, or a missing or wrongly typed record on the way, gives 0.
int CommonScene::getCurrentLevelOneStarScore() const {
    const auto& level = MenuSession::get().selectLevelObj;
    if (!level) return 0;
    std::string key = transformLevelName(level->name);
    const auto& levels = _levelData;
    // Each key is tested before it is read, because operator[] on a const JSON object requires the
    // key to exist.
    if (!levels.is_object() || !levels.contains("game_level") || !levels["game_level"].is_object()) return 0;
    const auto& table = levels["game_level"];
    if (!table.contains(key) || !table[key].is_object() || !table[key].contains("star_values")) return 0;
    const auto& stars = table[key]["star_values"];
    if (!stars.is_array() || stars.empty()) return 0;
    return platform::script::toInt32(platform::script::toNumber(stars[0]));
}

std::string CommonScene::transformLevelName(const std::string& levelName) {
    return MenuSession::transformLevelName(levelName);
}

std::shared_ptr<platform::Image> CommonScene::getWriteMask() { return s_writeMask; }

// Works without a scene object, since the write mask is static and outlives the scene that loaded
// it.
void CommonScene::release() {
    MenuSession::get().release();
    s_writeMask.reset();
}

void CommonScene::resetForTests() { s_writeMask.reset(); }

namespace {
// The constant exists for its initialiser, which registers the reset before main runs; nothing
// reads its value.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "CommonScene", [] { CommonScene::resetForTests(); });
} // namespace

} // namespace pondaro
