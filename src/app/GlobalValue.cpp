/*
 * Builds, holds and tears down the state the game shares through static members: managers, stage,
 * settings and a few helpers. init creates the managers in dependency order and fills hooks
 * through which scene code reaches other layers. release lets everything go in reverse, and
 * resetForTests also restores the plain values. The helpers lean on that state: localized text
 * needs configManager and language, layout needs the current Pellix, and debugMsg needs the
 * runtime values, but they still return when these are absent. The tall-device scale takes effect
 * only once isTallDevice has run.
 */
#include "app/GlobalValue.h"

#include <cmath>

#include "app/GameMain.h"
#include "app/GlobalEngine.h"
#include "app/LevelFlowWiring.h"
#include "app/PondaroPellix.h"
#include "app/ProfileLinkWiring.h"
#include "app/ServerSelection.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/classes/mobile/runtime/RuntimeConstants.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "game/objects/Cloud.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/CheckBlobManager.h"
#include "manager/ConfigManager.h"
#include "manager/DeltaManager.h"
#include "manager/EnergyManager.h"
#include "manager/ErrorManager.h"
#include "manager/ExperimentManager.h"
#include "manager/ISyncManager.h"
#include "manager/LocalNotificationManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/RateNowManager.h"
#include "manager/SNManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StoreManager.h"
#include "manager/TimerManager.h"
#include "pellix/Pellix.h"
#include "pellix/config/TableConfig.h"
#include "platform/Device.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/display/DisplayObject.h"
#include "qdk/Qdk.h"
#include "scene/LevelFlowHooks.h"
#include "ui/ScreenRegistration.h"

namespace pondaro {

namespace {
// The logger is created on the first call and then kept, so it does not depend on the order in
// which static objects are initialised.
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<GlobalValue>();
    return logger;
}
} // namespace

std::string GlobalValue::numberText(double v) { return platform::script::numberToString(v); }

// PondaroPellix::onConfigComplete calls this once the configuration has loaded, and turns an
// exception thrown here into a stopped start-up. A null document is accepted and leaves stage
// null. Managers made before a throw stay in their slots until release.
void GlobalValue::init(PondaroPellix* document) {
    root = document;
    // The configuration's addresses give way to the server this run plays on.
    ServerSelection::apply();
    stage = document ? document->stage() : nullptr;
    // Every SDK module once, each with its initialise call, before the managers that use them.
    // The start-up plugs the SDK in first; a run without it has no modules to start.
    if (platform::NativeExtensionRegistry::has(qdk::Qdk::EXTENSION_ID)) qdk::Qdk::startModules();
    // The order matters: each constructor may use only what was made before it.
    timer = std::make_shared<TimerManager>();
    snManager = std::make_shared<SNManager>();
    playerProManager = std::make_shared<PlayerProManager>();
    errorManager = std::make_shared<ErrorManager>();
    adManager = std::make_shared<AdManager>();
    slotMachineManager = std::make_shared<SlotMachineManager>();
    energyManager = std::make_shared<EnergyManager>();
    promoManager = std::make_shared<PromoManager>();
    nativeApplicationMannager = std::make_shared<NativeApplicationMannager>();
    rateNowManager = std::make_shared<RateNowManager>();
    checkBlobManager = std::make_shared<CheckBlobManager>();
    localNotificationManager = std::make_shared<LocalNotificationManager>();
    pushNotificationManager = std::make_shared<PushNotificationManager>();
    localNotificationManager->shouldCancelLoadNotification();
    deltaManager = std::make_shared<DeltaManager>();
    // The scene flow starts the incoming friend deltas each time the menu scene is entered.
    GameMain::deltaPullStarter = [] { DeltaBlobHandler::instance().startTimerForDeltaBlob(); };
    ProfileLinkWiring::install();
    // This stores callbacks that look up the level's objects when they are called, so no level has
    // to exist yet.
    LevelFlowWiring::install();
    screens::registerAll();
    // The scene steps the storm clouds of a level through this slot.
    LevelFlowHooks::updateCloud = [](Cloud& cloud, double delta) { cloud.update(delta); };
}

void GlobalValue::initStoreKit(const std::string& snId) {
    // The first id wins: later calls change nothing, even with another snId, until release has
    // emptied the slot.
    if (storeKitManager) return;
    storeKitManager = std::make_shared<StoreManager>(snId);
}

// Can be called again: the previous sync manager is disposed before its successor is made, so two
// never run side by side. The new manager and the connection flag are both in place before the
// player information is synced.
void GlobalValue::confirmOnline() {
    if (syncManager) syncManager->dispose();
    syncManager = std::make_shared<OnlineSyncManager>();
    connectToQuarnServer = true;
    if (playerProManager) playerProManager->syncPlayerInfo();
}

// Groups the digits in threes by recursion. 1234567 splits into 1234 and "567", then 1234 into 1
// and "234", and the pieces join up as "1,234,567".
std::string GlobalValue::transformNumber(double value) {
    // The fraction is dropped, not rounded. The range test that follows is a negated less-than, so
    // a NaN, which fails every comparison, would also take the text branch instead of reaching an
    // undefined integer cast.
    double t = platform::script::truncate(value);
    // Beyond 64 bits the text form is the plain number text.
    if (!(std::fabs(t) < 9.0e18)) return platform::script::numberToString(t);
    int64_t n = static_cast<int64_t>(t);
    if (n < 1000) return std::to_string(n);
    // Adding 1000 keeps the leading zeros of the group: for 1005 the remainder 5 becomes "1005",
    // and without its first character "005", giving "1,005".
    std::string low = std::to_string(1000 + n % 1000).substr(1);
    return transformNumber(double(n / 1000)) + "," + low;
}

// Replaces %1, %2 and so on with the arguments, counted from 1. Each argument is placed at most
// once, so "%1 %1" with the single argument "a" gives "a %1". Inserted text goes straight to the
// output and is not scanned again, so a percent sign inside an argument stays as it is.
std::string GlobalValue::fillPlaceholders(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    std::vector<bool> used(args.size(), false);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // The longest run of digits that names an argument not yet placed.
            bool placed = false;
            // Tries the longest number first and then drops digits from the right. With one
            // argument, "%12" fails as 12 and matches as 1, so the "2" stays as text after the
            // argument.
            for (size_t end = j; end > i + 1; --end) {
                std::string digits = text.substr(i + 1, end - i - 1);
                // Nine digits fit in an unsigned long, so stoul cannot throw out of range; longer
                // runs are shortened until they fit.
                if (digits.size() > 9) continue;
                size_t n = size_t(std::stoul(digits));
                // A leading zero never names an argument, so "%0" and "%01" stay as written.
                if (n >= 1 && n <= args.size() && !used[n - 1] && digits[0] != '0') {
                    out += args[n - 1];
                    used[n - 1] = true;
                    i = end;
                    placed = true;
                    break;
                }
            }
            if (placed) continue;
        }
        // A percent sign that named no argument is copied like any other character, and its digits
        // follow on the next rounds.
        out += text[i];
        ++i;
    }
    return out;
}

// Looks up the record by id, takes the column of the current language and fills in the arguments.
// A failed lookup logs an error and returns the bare id with the arguments unused, so the caller
// always has something to show.
std::string GlobalValue::locStringArgs(const std::string& id, const std::vector<std::string>& args) {
    const pellix::TableConfig* table =
        configManager ? configManager->getTableConfig(ConfigManager::LOC_LANGUAGE_FILE) : nullptr;
    const pellix::BaseConfig::Record* record = table ? table->getObjectById(id) : nullptr;
    if (!record) {
        log()->error("Localization: " + id + " not found!");
        return id;
    }
    auto it = record->find(language);
    // A record without the configured column shows its id, like a missing one.
    if (it == record->end()) {
        log()->error("Localization: " + id + " has no " + language + " text!");
        return id;
    }
    return fillPlaceholders(it->second, args);
}

// Scales the object by the screen factors and then shifts it so that the chosen edge or the centre
// stays where it was, separately for each axis. An object 100 wide at x 50 that grows to 120 stays
// at 50 for Start, moves to 40 for Centre and to 30 for End.
void GlobalValue::adjust(platform::DisplayObject& o, Anchor h, Anchor v) {
    auto* pellix = pellix::Pellix::current();
    double fat = pellix ? pellix->fatFactor : 1, tall = pellix ? pellix->tallFactor : 1;
    // Position and size must be read before the scale changes, because the shift is the difference
    // between the old and the new size.
    float x = o.x(), y = o.y(), w = o.width(), hgt = o.height();
    o.setScaleX(float(fat));
    o.setScaleY(float(tall));
    float nw = o.width(), nh = o.height();
    auto move = [](float pos, float oldSize, float newSize, Anchor a) {
        switch (a) {
        case Anchor::Start: return pos;
        case Anchor::Centre: return pos + (oldSize - newSize) / 2;
        case Anchor::End: return pos + (oldSize - newSize);
        }
        return pos;
    };
    o.setX(move(x, w, nw, h));
    o.setY(move(y, hgt, nh, v));
}

void GlobalValue::adjustSizeAndPosition(platform::DisplayObject& o) { adjust(o, Anchor::Centre, Anchor::Centre); }
void GlobalValue::adjustSizeAndPositionAgainstLeft(platform::DisplayObject& o) {
    adjust(o, Anchor::Start, Anchor::Centre);
}
void GlobalValue::adjustSizeAndPositionAgainstRight(platform::DisplayObject& o) {
    adjust(o, Anchor::End, Anchor::Centre);
}
void GlobalValue::adjustSizeAndPositionAgainstTop(platform::DisplayObject& o) {
    adjust(o, Anchor::Centre, Anchor::Start);
}
void GlobalValue::adjustSizeAndPositionAgainstRightUP(platform::DisplayObject& o) {
    adjust(o, Anchor::End, Anchor::Start);
}
void GlobalValue::adjustSizeAndPositionAgainstLeftDown(platform::DisplayObject& o) {
    adjust(o, Anchor::Start, Anchor::End);
}
void GlobalValue::adjustSizeAndPositionAgainstBottom(platform::DisplayObject& o) {
    adjust(o, Anchor::Centre, Anchor::End);
}

// Besides answering, this sets the extra height that getTallDeviceScaleUpFactor reads. Until it
// has run, or after a reset, that factor works with whatever height was stored last.
bool GlobalValue::isTallDevice() {
    std::string os = platform::Device::osDescription();
    bool tall = os.find("iPhone5") != std::string::npos || os.find("iPod5") != std::string::npos;
    DEVICE_EXTRA_Y_PIXELS = tall ? IPHONE5_EXTRA_Y_PIXELS : 0;
    return tall;
}

double GlobalValue::getTallDeviceScaleUpFactor() {
    return (DEVICE_DEFAULT_Y_PIXELS + DEVICE_EXTRA_Y_PIXELS) / double(DEVICE_DEFAULT_Y_PIXELS);
}

// Gives the shift that keeps an image centred when it is widened by the tall factor. With a width
// of 640 and a factor of 1.25 the image becomes 800 wide, so the offset is -80.
double GlobalValue::getXOffsetForScaledImages() {
    double w = pellix::Pellix::current() ? pellix::Pellix::current()->productionWidth : 640;
    double f = getTallDeviceScaleUpFactor();
    return -(w * f - w) / 2;
}

// Logs locally every time, and also sends the message to the error manager when the runtime
// settings ask for it. The settings are read on demand and kept once a valid object arrives; later
// changes are not picked up until the cache is cleared.
void GlobalValue::debugMsg(const std::string& message) {
    if (s_deltaDebug.is_null() && RuntimeManager::isInitialized()) {
        try {
            s_deltaDebug = RuntimeManager::instance().getJsonValue(RuntimeConstants::MOBILE_DBH_DEBUG);
        } catch (const std::exception&) {
            // A damaged value is as good as none; the next message tries again.
            s_deltaDebug = nullptr;
        }
        // Anything but an object is dropped back to null, so the next message reads the setting
        // again.
        if (!s_deltaDebug.is_object()) s_deltaDebug = nullptr;
    }
    log()->debug(message);
    if (!s_deltaDebug.is_object()) return;
    // A missing key or a value that is not a string counts as empty, so the switches must hold the
    // text "true"; a JSON boolean does not turn them on.
    auto text = [&](const char* key) -> std::string {
        auto it = s_deltaDebug.find(key);
        return it != s_deltaDebug.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("logToSplunk") != "true") return;
    if (text("logOnlyListedIDs") == "true") {
        bool hasList = s_deltaDebug.contains("IDlist") && s_deltaDebug["IDlist"].is_string();
        std::string list = text("IDlist");
        if (!hasList || list.find(GlobalEngine::qid) == std::string::npos) {
            log()->debug("not printing, no matching qid. G.qid: " + GlobalEngine::qid + ", list: " + list);
            return;
        }
    }
    if (errorManager) errorManager->logError("DBFF: " + message);
}

// Takes the managers down in the reverse of their creation, so a later one can still reach the
// earlier ones while it goes. Empty slots are skipped, which makes a second call harmless.
void GlobalValue::release() {
    storeKitManager.reset();
    experimentManager.reset();
    // Resetting the slot only drops this reference, and another holder could keep the object
    // alive, so dispose is called explicitly first.
    if (syncManager) syncManager->dispose();
    syncManager.reset();
    deltaManager.reset();
    pushNotificationManager.reset();
    localNotificationManager.reset();
    checkBlobManager.reset();
    rateNowManager.reset();
    if (nativeApplicationMannager) nativeApplicationMannager->dispose();
    nativeApplicationMannager.reset();
    promoManager.reset();
    energyManager.reset();
    slotMachineManager.reset();
    adManager.reset();
    errorManager.reset();
    if (playerProManager) playerProManager->dispose();
    playerProManager.reset();
    snManager.reset();
    if (timer) timer->dispose();
    timer.reset();
    configManager.reset();
    resManager.reset();
    stage.reset();
    // These are plain pointers to objects owned elsewhere: PondaroPellix holds the Pellix and
    // destroys it after this call. They are cleared here, not deleted.
    pellixImpl = nullptr;
    root = nullptr;
}

void GlobalValue::resetForTests() {
    release();
    s_slowDevice = true;
    root = nullptr;
    stage.reset();
    pellixImpl = nullptr;
    resManager.reset();
    configManager.reset();
    if (timer) timer->dispose();
    timer.reset();
    deltaManager.reset();
    pushNotificationManager.reset();
    localNotificationManager.reset();
    checkBlobManager.reset();
    rateNowManager.reset();
    nativeApplicationMannager.reset();
    promoManager.reset();
    energyManager.reset();
    slotMachineManager.reset();
    adManager.reset();
    errorManager.reset();
    playerProManager.reset();
    snManager.reset();
    syncManager.reset();
    experimentManager.reset();
    storeKitManager.reset();

    // From here on the plain settings return to fixed starting values, so one test does not see
    // what another has configured.
    version.clear();
    snAppId.clear();
    qAppLiveId.clear();
    appId.clear();
    qdkSN_UrlSchemeSuffix.clear();
    fullModelSyncTime = 0;
    loginTimeout = 60;
    resaveBlobTime = 0;
    hmac.clear();
    thresholdBeforeReaction = thresholdBeforeLoad1 = thresholdBeforeLoad2 = thresholdForHidingAd = 0;
    intervalForPullDelta = 0;
    language.clear();
    dvUrl.clear();
    mqsUrl.clear();
    serverPath.clear();
    staticDataPath.clear();
    interstitialAdPeriod = 60000;
    bragCD = 1;
    askEnergyCD = 0;
    slotCD = 1;
    energyPerSend = 0;
    sku = 0;
    pushEventId = 0;

    platform = "IOS";
    isKindle = false;
    launchMode = DIRECT_LAUNCH;
    connectToQuarnServer = hasRated = isNeverRate = hasPassSpecialLevel = askBubbleFromFriendsUsed = false;
    lastTimeRecorded = timeBeforeReaction = 0;
    hasUpdateData = hasLoggedSN = false;
    consumingMoney = lastInterstitialAd = 0;
    g_fps = 0;
    showFPS = false;
    SNModeShortcutState = -1;
    deltaTime = 16.666666666666668;
    timeScale = 1;
    soundsActiveLimit = 10;
    defConEnabled = true;
    currentPerfLevel = 0;
    DEVICE_EXTRA_Y_PIXELS = 0;
    // Dropping the cached settings makes the next debugMsg read the runtime values afresh.
    s_deltaDebug = nullptr;
}

namespace {
// The constant exists only for its initialiser, which adds the reset to the list while static
// objects are being set up.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalValue", [] { GlobalValue::resetForTests(); });
} // namespace

} // namespace pondaro
