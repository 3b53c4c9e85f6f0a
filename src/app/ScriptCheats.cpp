#include "app/ScriptCheats.h"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameMain.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/ArtDialogManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "objects/PlayerInfo.h"
#include "pellix/debug/Debug.h"
#include "platform/CommandLine.h"
#include "platform/Text.h"
#include "scene/GameScene.h"
#include "ui/ArtDialog.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

namespace {

// The one whole-number argument of a code, or nothing when it is missing or not one.
std::optional<int32_t> wholeArg(const nlohmann::json& args, int32_t max) {
    if (!args.is_array() || args.size() != 1 || !args[0].is_string()) return std::nullopt;
    uint64_t n = 0;
    if (!platform::CommandLine::parseWholeNumber(args[0].get<std::string>(), n) || n > uint64_t(max))
        return std::nullopt;
    return int32_t(n);
}

void setWallet(bool cash, const nlohmann::json& args) {
    auto amount = wholeArg(args, 2000000000);
    auto* manager = GlobalValue::playerProManager.get();
    if (!amount || !manager || !manager->playerInfo()) return;
    auto& info = *manager->playerInfo();
    // All of it paid, none bonus: the screens show the total.
    if (cash) {
        info.setMyCash(*amount);
        info.setMyBonusCash(0);
    } else {
        info.setMyCoins(*amount);
        info.setMyBonusCoins(0);
    }
    manager->dispatchUpdate();
}

} // namespace

void ScriptCheats::registerCodes() {
    if constexpr (!pellix::Debug::cheatCodesEnabled()) return;
    pellix::Debug::registCheatCode("cash", [](const nlohmann::json& args) { setWallet(true, args); });
    pellix::Debug::registCheatCode("coins", [](const nlohmann::json& args) { setWallet(false, args); });
    // The level lost for a reason (1 no bubble left, 2 a poacher trap, 3 the top row open without
    // a star): the loss needs the bubbles gone but for a trap.
    pellix::Debug::registCheatCode("lose", [](const nlohmann::json& args) {
        int reason = args.is_null() ? GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE : wholeArg(args, 3).value_or(0);
        GameScene* scene = GameScene::current();
        if (reason < 1 || !scene) return;
        if (reason != GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER && scene->world())
            scene->world()->setBubbleCounter(0);
        scene->showOutro(scene->getPoints(), false, reason);
    });
    // The level ends won now with that score (default: the score so far), as its play mode
    // reports a win to the scene: straight to the screens after a win.
    pellix::Debug::registCheatCode("won", [](const nlohmann::json& args) {
        GameScene* scene = GameScene::current();
        if (!scene || !scene->world() || !scene->world()->scoreManager()) return;
        int score = args.is_null() ? scene->getPoints() : wholeArg(args, 100000000).value_or(-1);
        if (score < 0) return;
        scene->world()->scoreManager()->setLevelScore(score);
        scene->showOutro(score, true);
    });
    // A menu by id in the current scene, the menu shown now as its way back.
    pellix::Debug::registCheatCode("menu", [](const nlohmann::json& args) {
        GameMain* main = GameMain::instanceOrNull();
        if (!main || !args.is_array() || args.size() != 1 || !args[0].is_string()) return;
        main->changeMenu(args[0].get<std::string>(), "", std::string(main->currentMenuID()));
    });
}

std::string ScriptCheats::enter(const std::string& text) {
    if constexpr (!pellix::Debug::cheatCodesEnabled()) return "refused: a release build has no cheat codes";
    if (!pellix::Debug::IS_DEBUG)
        return "refused: cheat mode is off (cheatMode of the global configuration; PONDARO_CHEAT_MODE=true turns it "
               "on)";
    if (pellix::Debug::activateCheat(text)) return {};
    std::vector<std::string> words = platform::text::split(text, ' ');
    for (size_t n = words.size(); n-- > 1;) {
        std::string code;
        for (size_t i = 0; i < n; ++i) code += (i ? " " : "") + words[i];
        if (!pellix::Debug::hasCheatCode(code)) continue;
        nlohmann::json args = nlohmann::json::array();
        for (size_t i = n; i < words.size(); ++i) args.push_back(words[i]);
        pellix::Debug::activateCheat(code, args);
        return {};
    }
    return "refused: no cheat code of that name is registered now";
}

bool ScriptCheats::shown(const std::string& kind, const std::string& id) {
    if (kind == "menu") {
        GameMain* main = GameMain::instanceOrNull();
        return main && main->currentMenuID() == id;
    }
    // What is on top and has come to rest, so that a tap now reaches its buttons. The message
    // box, while up, is over every other dialog.
    auto resting = [](const DialogUI& d) { return !d.sliding() && !d.showPending(); };
    if (ArtDialogManager::isShowing()) {
        const auto box = ArtDialog::getInstance();
        if (kind == "message")
            return resting(*box) &&
                   (box->title().find(id) != std::string::npos || box->text().find(id) != std::string::npos ||
                    box->firstLabel() == id || box->secondLabel() == id);
        return false;
    }
    const DialogUI* top = DialogUI::topDialog();
    return kind == "dialog" && top && top->uiName() == id && resting(*top);
}

} // namespace pondaro
