/*
 * Turns numbers and table texts into display strings, rescales display objects around a fixed edge
 * or centre, and restores the shared static settings. A localised text goes from textTable to the
 * record of its id, then to the column named by language, and last through fillPlaceholders(). The
 * seven adjustSizeAndPosition variants differ only in the anchors they hand to adjust(). The
 * tall-screen helpers share DEVICE_EXTRA_Y_PIXELS, which isTallDevice() sets, so that call has to
 * come before the factor or the offset is read.
 */
#include "kit/RunSettings.h"

#include <cctype>
#include <cmath>

#include "logging/Logger.h"
#include "pellix/Pellix.h"
#include "pellix/config/TableConfig.h"
#include "platform/Device.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/display/DisplayObject.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<RunSettings>();
    return logger;
}
} // namespace

std::string RunSettings::numberText(double v) { return platform::script::numberToString(v); }

std::string RunSettings::transformNumber(double value) {
    double t = platform::script::truncate(value);
    // Beyond 64 bits the text form is the plain number text.
    if (!(std::fabs(t) < 9.0e18)) return platform::script::numberToString(t);
    // The range check above also catches NaN and the infinities, for which this cast would be
    // undefined.
    int64_t n = static_cast<int64_t>(t);
    // Ends the recursion, and is also where every negative number leaves.
    if (n < 1000) return std::to_string(n);
    // Adding 1000 and dropping the first digit keeps the leading zeros of the group: 1005007 gives
    // 1007, so "007", and the recursion on 1005 gives "1,005", together "1,005,007". The quotient
    // passed on is below 9e15, which a double holds exactly.
    std::string low = std::to_string(1000 + n % 1000).substr(1);
    return transformNumber(double(n / 1000)) + "," + low;
}

std::string RunSettings::fillPlaceholders(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    // One flag per argument: a repeated "%1" finds its argument used and stays in the text as
    // written.
    std::vector<bool> used(args.size(), false);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // The longest run of digits that names an argument not yet placed.
            bool placed = false;
            // Tries the whole run of digits first, then drops digits from the right. With two
            // arguments "%12" fails as 12, succeeds as 1, and the 2 follows as plain text.
            for (size_t end = j; end > i + 1; --end) {
                std::string digits = text.substr(i + 1, end - i - 1);
                // Nine digits fit any unsigned long, so std::stoul cannot throw for being out of
                // range.
                if (digits.size() > 9) continue;
                size_t n = size_t(std::stoul(digits));
                if (n >= 1 && n <= args.size() && !used[n - 1] && digits[0] != '0') {
                    out += args[n - 1];
                    used[n - 1] = true;
                    // Scanning resumes behind the placeholder in the template, so a "%2" inside an
                    // inserted argument is not expanded.
                    i = end;
                    placed = true;
                    break;
                }
            }
            if (placed) continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::string RunSettings::locStringArgs(const std::string& id, const std::vector<std::string>& args) {
    const pellix::TableConfig* table = textTable ? textTable() : nullptr;
    const pellix::BaseConfig::Record* record = table ? table->getObjectById(id) : nullptr;
    if (!record) {
        log()->error("Localization: " + id + " not found!");
        return id;
    }
    // The records are keyed by column name, and the language setting is that name.
    auto it = record->find(language);
    // A record without the configured column shows its id, like a missing one.
    if (it == record->end()) {
        log()->error("Localization: " + id + " has no " + language + " text!");
        return id;
    }
    return fillPlaceholders(it->second, args);
}

// Sets the scale outright instead of multiplying it, then moves the object by the change in its
// measured size. If the width grows from 100 to 120, Start leaves x alone, Centre moves it by -10
// and End by -20. Without a running framework both factors are 1.
void RunSettings::adjust(platform::DisplayObject& o, Anchor h, Anchor v) {
    auto* pellix = pellix::Pellix::current();
    double fat = pellix ? pellix->fatFactor : 1, tall = pellix ? pellix->tallFactor : 1;
    // Position and size must be read before the scale changes, because the shift is worked out
    // from the old size.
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

void RunSettings::adjustSizeAndPosition(platform::DisplayObject& o) { adjust(o, Anchor::Centre, Anchor::Centre); }
void RunSettings::adjustSizeAndPositionAgainstLeft(platform::DisplayObject& o) {
    adjust(o, Anchor::Start, Anchor::Centre);
}
void RunSettings::adjustSizeAndPositionAgainstRight(platform::DisplayObject& o) {
    adjust(o, Anchor::End, Anchor::Centre);
}
void RunSettings::adjustSizeAndPositionAgainstTop(platform::DisplayObject& o) {
    adjust(o, Anchor::Centre, Anchor::Start);
}
void RunSettings::adjustSizeAndPositionAgainstRightUP(platform::DisplayObject& o) {
    adjust(o, Anchor::End, Anchor::Start);
}
void RunSettings::adjustSizeAndPositionAgainstLeftDown(platform::DisplayObject& o) {
    adjust(o, Anchor::Start, Anchor::End);
}
void RunSettings::adjustSizeAndPositionAgainstBottom(platform::DisplayObject& o) {
    adjust(o, Anchor::Centre, Anchor::End);
}

// Not a pure query: it also stores the extra height that getTallDeviceScaleUpFactor() reads, 176
// on a match and 0 otherwise.
bool RunSettings::isTallDevice() {
    std::string os = platform::Device::osDescription();
    bool tall = os.find("iPhone5") != std::string::npos || os.find("iPod5") != std::string::npos;
    DEVICE_EXTRA_Y_PIXELS = tall ? IPHONE5_EXTRA_Y_PIXELS : 0;
    return tall;
}

// On a tall device (960 + 176) / 960 is about 1.183; with no extra pixels it is 1.
double RunSettings::getTallDeviceScaleUpFactor() {
    return (DEVICE_DEFAULT_Y_PIXELS + DEVICE_EXTRA_Y_PIXELS) / double(DEVICE_DEFAULT_Y_PIXELS);
}

// Half of the added width, negated, so that an image enlarged by the factor stays centred: 640
// becomes about 757.3, which gives about -58.7.
double RunSettings::getXOffsetForScaledImages() {
    double w = pellix::Pellix::current() ? pellix::Pellix::current()->productionWidth : 640;
    double f = getTallDeviceScaleUpFactor();
    return -(w * f - w) / 2;
}

// The values repeat the initialisers in the header, so a default changed there has to be changed
// here too.
void RunSettings::resetForTests() {
    s_slowDevice = true;
    stage.reset();
    pellixImpl = nullptr;
    resManager.reset();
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
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "RunSettings", [] { RunSettings::resetForTests(); });
} // namespace

} // namespace pondaro
