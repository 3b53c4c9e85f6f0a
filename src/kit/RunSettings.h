#pragma once
#include "kit/GameFlags.h"
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
class DisplayObject;
class Stage;
} // namespace platform

namespace pellix {
class Pellix;
class ResourceManager;
class TableConfig;
} // namespace pellix

namespace pondaro {

// What every layer of the game may read of the run: the framework's stage and resources, the
// settings copied from the embedded global configuration, flags several screens share, and small
// text and layout helpers. The run's managers are not here: they are the meta game's
// (GlobalValue), and a level reaches what it needs of them through its ports.
// Nothing here is ever dumped to a trace: it holds the economy key.
class RunSettings : public GameFlags {
public:
    static inline std::shared_ptr<platform::Stage> stage;
    static inline pellix::Pellix* pellixImpl = nullptr;
    static inline std::shared_ptr<pellix::ResourceManager> resManager;
    // The table the texts are read from (the configuration's language file); set by whoever owns
    // the configuration, so that the texts need no manager.
    static inline const pellix::TableConfig* (*textTable)() = nullptr;

    // Settings copied from the embedded global configuration (ConfigManager).
    static inline std::string version;
    static inline std::string snAppId;
    static inline std::string qAppLiveId;
    static inline std::string appId;
    static inline std::string qdkSN_UrlSchemeSuffix;
    static inline double fullModelSyncTime = 0;
    static inline int32_t loginTimeout = 60;
    static inline double resaveBlobTime = 0;
    static inline std::string hmac;
    static inline double thresholdBeforeReaction = 0;
    static inline double thresholdBeforeLoad1 = 0;
    static inline double thresholdBeforeLoad2 = 0;
    static inline double thresholdForHidingAd = 0;
    static inline int32_t intervalForPullDelta = 0;
    static inline std::string language;
    static inline std::string dvUrl;
    static inline std::string mqsUrl;
    static inline std::string serverPath;
    static inline std::string staticDataPath;
    static inline double interstitialAdPeriod = 60000;
    static inline uint32_t bragCD = 1;
    static inline uint32_t askEnergyCD = 0;
    static inline int32_t slotCD = 1;
    static inline uint32_t energyPerSend = 0;
    static inline int32_t sku = 0;
    static inline int32_t pushEventId = 0;

    // Run-time state shared between subsystems.
    static inline std::string platform = "IOS";
    static inline bool isKindle = false;
    static inline int32_t launchMode = 0;
    static inline bool connectToQuarnServer = false;
    static inline bool hasRated = false;
    static inline bool isNeverRate = false;
    static inline bool hasPassSpecialLevel = false;
    static inline bool askBubbleFromFriendsUsed = false;
    static inline double lastTimeRecorded = 0;
    static inline double timeBeforeReaction = 0;
    static inline bool hasUpdateData = false;
    static inline bool hasLoggedSN = false;
    static inline double consumingMoney = 0;
    static inline double lastInterstitialAd = 0;
    static inline double g_fps = 0;
    static inline bool showFPS = false;
    static inline int32_t SNModeShortcutState = -1;
    static inline double deltaTime = 16.666666666666668;
    static inline double timeScale = 1;
    static inline int32_t soundsActiveLimit = 10;
    static inline bool defConEnabled = true;
    static inline int32_t currentPerfLevel = 0;
    static inline int32_t DEVICE_EXTRA_Y_PIXELS = 0;

    static constexpr int32_t MAX_ENERGY = 15;
    static constexpr int32_t DIRECT_LAUNCH = 0;
    static constexpr int32_t LN_LAUNCH = 1;
    static constexpr int32_t PN_LAUNCH = 2;
    static constexpr int32_t IPHONE5_EXTRA_Y_PIXELS = 176;
    static constexpr int32_t DEVICE_DEFAULT_Y_PIXELS = 960;
    static constexpr int32_t IPHONE_5_DISPLAY_HEIGHT = 1136;
    static inline const std::string FAKE_BFF_QID_1 = "1";
    static inline const std::string FAKE_BFF_QID_2 = "2";

    static double abs(double n) { return n < 0 ? -n : n; }
    // "1,500"; a fractional argument is truncated, negatives get no separators.
    static std::string transformNumber(double n);
    // The localised text of an id in the configured language with %1, %2... filled from the
    // arguments; the id itself (and an error logged) when the table lacks it.
    template <class... A>
    static std::string locString(const std::string& id, const A&... args) {
        return locStringArgs(id, std::vector<std::string>{argText(args)...});
    }
    static std::string locStringArgs(const std::string& id, const std::vector<std::string>& args);
    static std::string argText(const std::string& v) { return v; }
    static std::string argText(const char* v) { return v ? v : "null"; }
    static std::string argText(bool v) { return v ? "true" : "false"; }
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    static std::string argText(T v) {
        return numberText(static_cast<double>(v));
    }
    static std::string numberText(double v);
    // The template filling of locString on its own: one pass over the template, each placeholder
    // number filled once (its first occurrence), the longest number that names an argument wins.
    static std::string fillPlaceholders(const std::string& text, const std::vector<std::string>& args);

    // Scale by the framework's fat and tall factors, keeping the named edge or the centre.
    static void adjustSizeAndPosition(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstLeft(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstRight(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstTop(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstRightUP(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstLeftDown(platform::DisplayObject& o);
    static void adjustSizeAndPositionAgainstBottom(platform::DisplayObject& o);

    static bool isTallDevice();
    static double getTallDeviceScaleUpFactor();
    static double getXOffsetForScaledImages();
    // True on every device of this build; tests clear it to reach the fast-device paths.
    static bool isSlowDevice() { return s_slowDevice; }
    static inline bool s_slowDevice = true;
    static bool isAndroidWeakDevice() { return true; }

    // Back to the settings of a fresh run.
    static void resetForTests();

protected:
    enum class Anchor { Start, Centre, End };
    static void adjust(platform::DisplayObject& o, Anchor horizontal, Anchor vertical);
};

} // namespace pondaro
