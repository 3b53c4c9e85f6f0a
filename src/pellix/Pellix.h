#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pellix/event/EventManager.h"
#include "platform/EventDispatcher.h"
#include "platform/display/DisplayKit.h"

namespace platform {
class DisplayObject;
class Stage;
class TextField;
} // namespace platform

namespace pellix {

class MainScene;

// The framework root. It reads the built-in main configuration, classifies the device, sets
// the stage frame rate, maps the 640 x 960 production size onto the screen, starts the display
// kit and, once the kit has made the root display object, makes the scene host and sends
// "rootCreated". It passes every new graphics context of the kit on as "context3DCreate".
// Everything else reaches it through Pellix::current().
class Pellix : public platform::EventDispatcher {
public:
    static constexpr const char* ROOT_CREATED = "rootCreated";
    static constexpr const char* CONTEXT_CREATED = platform::DisplayKit::CONTEXT3D_CREATE;

    // The game's root display class: the kit calls it once it has a graphics context.
    using RootClass = platform::DisplayKit::RootFactory;
    // What the root needs of the runtime's stage: the back end that draws and the loop it runs on.
    struct StageOptions {
        platform::DisplayKit::Backend backend = platform::DisplayKit::Backend::Null;
        std::string title = "Pondaro";
        // Window back end: keep every frame so screenshots work.
        bool keepLastFrame = false;
        // MainLoop::instance() when null.
        platform::MainLoop* loop = nullptr;
    };

    // Throws std::invalid_argument("Root class must not be null"). A second root only logs
    // "Pellix cannot be created twice." and leaves current() as it was.
    Pellix(RootClass rootClass, StageOptions stage, int build = 0, int screenWidthAdjust = 0,
           int screenHeightAdjust = 0, bool debugOverride = false);
    ~Pellix() override;
    Pellix(const Pellix&) = delete;
    Pellix& operator=(const Pellix&) = delete;

    // The first root made (nullptr before, and after it is destroyed).
    static Pellix* current();
    static void resetForTests();

    // Starts or stops the kit's rendering; ignored until the root display object exists.
    void triggerMainRender(bool play);

    int productionHeight() const { return productionHeight_; }
    std::shared_ptr<platform::Stage> nativeOverlay() const;
    const std::vector<std::string>& androidWeakDevices() const { return androidWeakDevices_; }
    bool handleContextLost() const { return kit_ && kit_->handleLostContext(); }
    const std::shared_ptr<MainScene>& mainScene() const { return mainScene_; }
    void setMainScene(std::shared_ptr<MainScene> scene) { mainScene_ = std::move(scene); }

    platform::DisplayKit& displayKit() { return *kit_; }
    const platform::DisplayKit& displayKit() const { return *kit_; }
    bool debug() const { return debug_; }
    bool fixedFrameRate() const { return fixedFrameRate_; }
    bool multiTouchEnable() const { return multiTouchEnable_; }
    bool respectRatio() const { return respectRatio_; }
    bool renderingStarted() const { return renderingStarted_; }
    double stageFrameRate() const { return stageFrameRate_; }
    const std::vector<std::string>& weakDeviceNames() const { return weakDeviceNames_; }
    const std::vector<std::string>& unsupportDeviceNames() const { return unsupportDeviceNames_; }

    // Cheat console (debug mode only): a touch that ends on the statistics panel opens a
    // one-line input on the native overlay; closing it with a text logs "Cheat code: " + text
    // and activates that code.
    const std::shared_ptr<platform::DisplayObject>& statsPanel() const { return statsPanel_; }
    const std::shared_ptr<platform::TextField>& cheatInput() const { return cheatInput_; }
    void openCheatConsole();
    // The soft keyboard closed or the input lost focus with this text.
    void closeCheatConsole(const std::string& text);

    int build = 0;
    std::string osInfo;
    unsigned osKind = 0;
    int fps = 60;
    int fps2 = 30;
    int productionWidth = 640;
    int _productionHeight_i5 = 1136;
    int screenWidth = 0;
    int screenHeight = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    double fatFactor = 1;
    double tallFactor = 1;
    double extraHeight = 0;
    bool isWeakDevice = false;
    bool unsupportDevice = false;

private:
    void readConfiguration(bool debugOverride);
    void configureEnvironment();
    void mapScreen();
    void startDisplayKit(RootClass rootClass);
    void onRootCreated();
    void makeStatsPanel();

    StageOptions stage_;
    platform::MainLoop* loop_;
    std::unique_ptr<platform::DisplayKit> kit_;
    std::unique_ptr<EventManager> _em;
    platform::ListenerToken rootCreatedToken_;
    int productionHeight_ = 960;
    int screenWidthAdjust_ = 0;
    int screenHeightAdjust_ = 0;
    bool debug_ = false;
    bool handleLostContext_ = false;
    bool fixedFrameRate_ = false;
    bool multiTouchEnable_ = false;
    bool respectRatio_ = false;
    bool renderingStarted_ = false;
    double stageFrameRate_ = 60;
    std::vector<std::string> weakDeviceNames_;
    std::vector<std::string> unsupportDeviceNames_;
    std::vector<std::string> androidWeakDevices_;
    std::shared_ptr<MainScene> mainScene_;
    std::shared_ptr<platform::DisplayObject> statsPanel_;
    std::shared_ptr<platform::TextField> cheatInput_;

    static Pellix* current_;
};

} // namespace pellix
