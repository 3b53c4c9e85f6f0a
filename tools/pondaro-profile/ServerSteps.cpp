// The game server's steps: the login state machine (anonymous or social), saves, a restart on
// the same storage folder, dialog buttons, friend asks and gifts, delta pulls, and the prints of
// the blob's version and the login trace.
#include <iostream>

#include "Runner.h"
#include "app/GameMain.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/DorvakHandler.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/ArtDialogManager.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/login/LoginStateManager.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkSocialNetwork.h"
#include "services/ServiceLocator.h"
#include "ui/ArtDialog.h"

using namespace pondaro;

namespace profiletool {

namespace {

// Upper bound of virtual time a step waits for the game to answer (logins, saves, pulls).
constexpr int64_t kWaitMs = 120000;

// Runs the loop until pred holds: the replies in flight first, then virtual time in short slices.
bool settle(Runner& r, const std::function<bool()>& pred, int64_t maxMs = kWaitMs) {
    for (int64_t waited = 0;; waited += 50) {
        r.loop().drain();
        if (pred()) return true;
        if (waited >= maxMs) return false;
        r.advance(50);
    }
}

std::shared_ptr<DorvakHandler> handler() {
    return std::dynamic_pointer_cast<DorvakHandler>(qdk::ServiceLocator::getInstance().getService<IStorageHandler>());
}

// What the run has seen of the model manager since its start (a conflict sync is one MODEL_SYNC).
struct Watch {
    int syncs = 0;
    bool attached = false;
};

std::shared_ptr<Watch> watch() {
    static auto w = std::make_shared<Watch>();
    return w;
}

void attachWatch() {
    auto w = watch();
    if (w->attached) return;
    w->attached = true;
    ModelManager::instance().addEventListener(ModelSaveEvent::MODEL_SYNC, [w](platform::Event&) { ++w->syncs; });
}

Json blobField(const std::string& field) {
    auto blob = ModelManager::loggedInUserBlob();
    return blob ? fieldAt(blob->serialize(), field) : Json();
}

} // namespace

// "login MODE" on a server run: the whole login workflow through the SDK stand-in.
void addServerLogin(Runner& r, const Step& s) {
    s.argc(2);
    if (s.w[1] != SNManager::MODE_SN && s.w[1] != SNManager::MODE_ANONYMOUS)
        s.fail("the mode is 1 (social network) or 24 (anonymous)");
    attachWatch();
    auto outcome = std::make_shared<int>(-1);
    GlobalValue::snManager->connectToSN(
        s.w[1], [outcome] { *outcome = 1; }, [outcome] { *outcome = 0; }, true, false);
    // Done when the workflow reported, and after a success once the profile is built from the blob.
    bool done = settle(r, [&] { return *outcome == 0 || (*outcome == 1 && r.built()); });
    if (!done)
        s.fail("the login did not complete: " + GlobalValue::snManager->loginStateManager().dumpCurrentState() +
               (ArtDialogManager::isShowing() ? " (dialog: " + ArtDialog::getInstance()->text() + ")" : ""));
    r.setNote(*outcome == 1 ? "logged in " + GlobalEngine::qid : "login failed");
}

void addServerSteps(Runner& r) {
    // The fake social network of this storage folder (who "me" is, the accounts, friendships).
    r.addStep("social", [](Runner& r, const Step& s) {
        r.needServer(s);
        std::string why;
        const std::string text = s.rest(1);
        if (!platform::SdkSocialNetwork::parse(text, &why)) s.fail("social {network}: " + why);
        if (!platform::Storage::writeFileAtomic(platform::Storage::storagePath(platform::SdkSocialNetwork::FILE), text))
            s.fail("cannot write " + platform::SdkSocialNetwork::FILE);
    });
    r.addStep("save", [](Runner& r, const Step& s) {
        s.argc(1);
        if (r.built()) r.ppm().saveData();
        struct Answer {
            bool done = false, ok = false;
            std::string message;
            int32_t code = 0;
        };
        auto a = std::make_shared<Answer>();
        ModelManager::instance().saveBlobsNow(
            [a](bool ok, const std::string& m, int32_t c, const std::shared_ptr<StoreDelivery>&) {
                a->done = true;
                a->ok = ok;
                a->message = m;
                a->code = c;
            });
        if (r.onServer())
            settle(r, [a] { return a->done; });
        else
            r.loop().drain();
        if (!a->done)
            r.setNote("no answer");
        else if (!a->ok)
            r.setNote("failed " + std::to_string(a->code) + " " + a->message);
        else
            r.setNote(a->message == "Nothing to save." ? "nothing to save" : "saved");
    });
    // The settings file of the storage folder edited by hand, as a player could: the game reads it
    // at its next start ("restart").
    r.addStep("setting", [](Runner& r, const Step& s) {
        s.argc(3);
        r.needServer(s);
        const std::string path = ConfigManager::registerFilePath();
        auto text = platform::Storage::readFile(path);
        Json settings = text ? Json::parse(*text, nullptr, false) : Json::object();
        if (!settings.is_object()) settings = Json::object();
        Json value = Json::parse(s.w[2], nullptr, false);
        settings[s.w[1]] = value.is_discarded() ? Json(s.w[2]) : value;
        if (!platform::Storage::writeFileAtomic(path, settings.dump())) s.fail("cannot write " + path);
    });
    r.addStep("restart", [](Runner& r, const Step& s) {
        s.argc(1);
        r.needServer(s);
        watch()->attached = false;
        watch()->syncs = 0;
        r.restart();
        r.setNote("restarted");
    });
    r.addStep("dialog", [](Runner& r, const Step& s) {
        s.argc(2);
        if (!ArtDialogManager::isShowing()) s.fail("no dialog is showing");
        auto d = ArtDialog::getInstance();
        const std::string text = d->text();
        if (s.w[1] == "back")
            d->backKey();
        else if (s.w[1] == "0" || s.w[1] == "1")
            d->press(int(parseInt(s.w[1], s.where)));
        else
            s.fail("dialog 0 (first button) | 1 (second button) | back");
        r.setNote("answered " + text);
    });
    // Asks every in-game friend for bubbles or energy (the confirm dialog opens; "dialog 0" sends).
    r.addStep("ask", [](Runner& r, const Step& s) {
        s.argc(2);
        r.needProfile(s);
        if (s.w[1] != "bubble" && s.w[1] != "energy") s.fail("ask bubble | energy");
        GlobalValue::snManager->sendBubbleRequest(s.w[1] == "bubble" ? "Bubble" : "Energy");
    });
    // A gift to one friend; the outgoing queue sends it on its next tick (within a minute).
    r.addStep("gift", [](Runner& r, const Step& s) {
        if (s.w.size() < 3 || s.w.size() > 4 || (s.w[1] != "bubble" && s.w[1] != "energy"))
            s.fail("gift bubble | energy QID [POINTS]");
        r.needProfile(s);
        uint32_t points = s.w.size() == 4 ? uint32_t(parseInt(s.w[3], s.where)) : 0;
        GlobalValue::snManager->sendFriendUpdate(s.w[1] == "bubble" ? "Bubble" : "Energy", s.w[2], points);
    });
    // One pull of the incoming deltas, applied and saved.
    r.addStep("pull", [](Runner& r, const Step& s) {
        s.argc(1);
        r.needServer(s);
        r.needProfile(s);
        auto& h = DeltaBlobHandler::instance();
        h.processDeltaBlobs();
        if (!settle(r, [&] { return !h.busy(); })) s.fail("the pull did not finish");
    });

    r.addValue("mode", [](Runner&, const Step&) -> Json { return GlobalValue::snManager->curMode; });
    r.addValue("qid", [](Runner&, const Step&) -> Json { return GlobalEngine::qid; });
    r.addValue("online", [](Runner&, const Step&) -> Json { return GlobalValue::connectToQuarnServer; });
    r.addValue("trace", [](Runner&, const Step&) -> Json {
        return GlobalValue::snManager->loginStateManager().dumpCurrentState();
    });
    r.addValue("version", [](Runner& r, const Step& s) -> Json {
        r.needServer(s);
        auto h = handler();
        auto v = h ? h->knownVersion(GlobalEngine::qid, MobileUserData::BLOB_NAME) : std::nullopt;
        return v ? Json(*v) : Json();
    });
    r.addValue("friends", [](Runner& r, const Step& s) -> Json {
        r.needProfile(s);
        return r.ppm().inGameFriends().size();
    });
    r.addValue("dialog", [](Runner&, const Step&) -> Json {
        return ArtDialogManager::isShowing() ? Json(ArtDialog::getInstance()->text()) : Json();
    });
    r.addValue("syncs", [](Runner&, const Step&) -> Json { return watch()->syncs; });
    r.addValue("busy", [](Runner&, const Step&) -> Json { return ModelManager::instance().busySaves().size(); });
    r.addField("blob.", [](Runner&, const std::string& field, const Step&) -> Json { return blobField(field); });
    r.addField("setting.", [](Runner&, const std::string& key, const Step&) -> Json {
        auto& config = GlobalValue::configManager;
        const nlohmann::json* all = config ? config->getConfigFile(ConfigManager::REGISTER_FILE) : nullptr;
        return all && all->contains(key) ? Json::parse((*all)[key].dump()) : Json();
    });

    r.addPrint([](Runner& r, std::ostream& out) {
        if (!r.onServer()) return;
        auto h = handler();
        auto v = h ? h->knownVersion(GlobalEngine::qid, MobileUserData::BLOB_NAME) : std::nullopt;
        out << "player: " << GlobalEngine::qid << " mode " << GlobalValue::snManager->curMode << ", version "
            << (v ? *v : std::string("none")) << "\n";
        out << "login: " << GlobalValue::snManager->loginStateManager().dumpCurrentState() << "\n";
        if (ArtDialogManager::isShowing()) out << "dialog: " << ArtDialog::getInstance()->text() << "\n";
    });
}

} // namespace profiletool
