#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pellix/Pellix.h"
#include "pellix/event/EventManager.h"
#include "platform/display/Sprite.h"

namespace platform {
class Stage;
}

namespace pondaro {

class ConfigManager;

// The document class: the first object of the game. It wires the runtime values and the player
// id into the logging service, routes uncaught errors to the error manager, shows the splash,
// reads build and cheatMode of the global configuration, asks the device extension for the
// model, makes the framework root with GameMain as the display root, and then chains the
// configuration load, GlobalValue::init and GameMain::initialize.
//
// A data file or a shared resource that cannot be loaded stops start-up with a message naming
// it (startupError()); the main loop is asked to quit.
class PondaroPellix : public platform::Sprite {
public:
    static inline const std::vector<std::string> KINDLE_MODELS = {"KFOT", "KFTT", "KFJWI", "KFJWA", "Kindle Fire"};
    static constexpr int KINDLE_SCREEN_HEIGHT_ADJ = -26;

    struct Options {
        pellix::Pellix::StageOptions stage;
    };

    explicit PondaroPellix(Options options);
    ~PondaroPellix() override;
    // Constructs, then runs the start-up chain (init) at once: the document is on stage from the start.
    static std::shared_ptr<PondaroPellix> create(Options options);

    // One uncaught error of the runtime (a callback of the main loop that threw).
    void uncaughtErrorHandler(const std::string& what);
    void showTrailImage();
    void hideTrailImage();
    bool splashShown() const { return _logo != nullptr; }

    // The native overlay the document sits on (null before the framework root exists).
    std::shared_ptr<platform::Stage> stage() const;
    pellix::Pellix* pellix() const { return pellix_.get(); }
    const std::shared_ptr<ConfigManager>& config() const { return _config; }

    bool startupFailed() const { return !startupError_.empty(); }
    const std::string& startupError() const { return startupError_; }

    // Start-up rules, on their own for the tests.
    static int parseBuild(const std::string& text);
    // Off only for the text "false" in any case; a missing or empty value counts as off too,
    // and a release build is always off.
    static bool debugOverrideFor(const std::string& cheatMode, bool present);
    static int heightAdjustFor(const std::string& deviceModel);
    static bool isKindleModel(const std::string& deviceModel);

    void dispose() override;

private:
    void init();
    void onRootCreated();
    void onConfigComplete();
    void stopStartup(const std::string& message);

    Options options_;
    std::shared_ptr<ConfigManager> _config;
    std::shared_ptr<platform::DisplayObject> _logo;
    std::unique_ptr<pellix::Pellix> pellix_;
    std::unique_ptr<pellix::EventManager> _em;
    std::string startupError_;
    bool inited_ = false;
    bool disposed_ = false;
};

} // namespace pondaro
