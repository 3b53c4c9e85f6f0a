/*
 * Brings the framework up in one pass through the constructor: the configuration feeds the device
 * classification, which picks the frame rate, then the screen mapping, whose sizes become the
 * kit's view port. The rest is driven by events: the kit's root-created event starts rendering and
 * builds the scene host and, in debug mode, the panel that leads to the cheat input. The steps
 * share member fields instead of passing results, so their order matters.
 */
#include "pellix/Pellix.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "pellix/config/ConfigFileList.h"
#include "pellix/debug/Debug.h"
#include "pellix/define/Device.h"
#include "pellix/event/ContextSignal.h"
#include "pellix/scene/MainScene.h"
#include "platform/Device.h"
#include "platform/ResetList.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

namespace pellix {

// Does not own the root; whoever constructed it does.
Pellix* Pellix::current_ = nullptr;

namespace {

// Leading integer of a text, as the configuration writes them ("640"); 0 when there is none.
int intOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// An empty name would match every text, because find("") succeeds at position 0, so the lists must
// not hold one.
bool containsAny(const std::string& text, const std::vector<std::string>& names) {
    for (auto& n : names)
        if (text.find(n) != std::string::npos) return true;
    return false;
}

} // namespace

Pellix* Pellix::current() { return current_; }

// Forgets the root without destroying it; its destructor then finds another value in current_ and
// leaves that alone.
void Pellix::resetForTests() { current_ = nullptr; }

Pellix::Pellix(RootClass rootClass, StageOptions stage, int build_, int screenWidthAdjust, int screenHeightAdjust,
               bool debugOverride)
    : stage_(std::move(stage)), _em(std::make_unique<EventManager>()) {
    // Here the trailing underscore marks the parameter, the reverse of the members.
    build = build_;
    screenWidthAdjust_ = screenWidthAdjust;
    screenHeightAdjust_ = screenHeightAdjust;
    if (!rootClass) throw std::invalid_argument("Root class must not be null");
    // The loop is borrowed, not owned, and the kit is given a reference to it.
    loop_ = stage_.loop ? stage_.loop : &platform::MainLoop::instance();
    Debug::LOG("Start grab configuration.");
    readConfiguration(debugOverride);
    configureEnvironment();
    mapScreen();
    startDisplayKit(std::move(rootClass));
    // Comes last, so a configuration that fails to parse throws before current_ changes. A second
    // root has still run all the steps above by now.
    if (current_)
        Debug::ERROR("Pellix cannot be created twice.");
    else
        current_ = this;
}

// The event manager goes first, because the listeners registered through it capture this and use
// the members released below.
Pellix::~Pellix() {
    _em->dispose();
    // The scene host listens to this root; it does not outlive it.
    if (mainScene_) mainScene_->dispose();
    if (cheatInput_) cheatInput_->removeFromParent();
    if (statsPanel_) statsPanel_->removeFromParent();
    // A second root never became current, so its end must not clear the first one.
    if (current_ == this) current_ = nullptr;
}

void Pellix::readConfiguration(bool debugOverride) {
    // The pugi nodes below are handles into this document, so doc must stay alive until the last
    // read.
    auto doc = ConfigFileList::MAIN_CONFIG.parse();
    pugi::xml_node root = doc->root();
    auto text = [&](const char* key) { return platform::xml::text(platform::xml::child(root, key)); };
    // Only the exact text "true" switches a flag on; "TRUE" or "1" counts as false.
    auto flag = [&](const char* key) { return text(key) == "true"; };
    // The header's defaults do not survive this: a text without leading digits gives 0, not 640.
    productionWidth = intOf(text("productionWidth"));
    productionHeight_ = intOf(text("productionHeight"));
    _productionHeight_i5 = intOf(text("productionHeight_i5"));
    // The override can only switch debug mode on, never off.
    debug_ = flag("debug") || debugOverride;
    fps = intOf(text("FPS"));
    fps2 = intOf(text("FPS2"));
    handleLostContext_ = flag("handleLostContext");
    // The document carries "fixFrameRate"; the switch is read from "fixedFrameRate".
    fixedFrameRate_ = flag("fixedFrameRate");
    multiTouchEnable_ = flag("multiTouchEnable");
    respectRatio_ = flag("respectRatio");
    weakDeviceNames_ = platform::text::split(text("weakDevice"), ',');
    unsupportDeviceNames_ = platform::text::split(text("unsupportDevice"), ',');
    androidWeakDevices_.clear();
    // Kept apart from weakDeviceNames_, the only list that decides isWeakDevice.
    for (pugi::xml_node model : platform::xml::children(platform::xml::child(root, "weakDeviceAndroid"), "modelName"))
        androidWeakDevices_.push_back(platform::xml::text(model));
}

void Pellix::configureEnvironment() {
    Debug::LOG("Start configure running environment.");
    Debug::IS_DEBUG = debug_;
    osInfo = platform::Device::osDescription();
    Debug::LOG(osInfo);
    // The first match wins, and any description with "Linux" counts as ANDROID.
    if (osInfo.find("Linux") != std::string::npos)
        osKind = Device::ANDROID;
    else if (osInfo.find("iPhone OS") != std::string::npos)
        osKind = Device::IOS;
    else if (osInfo.find("Windows") != std::string::npos)
        osKind = Device::PC;
    else if (osInfo.find("Mac OS") != std::string::npos)
        osKind = Device::MAC;
    else
        osKind = Device::OTHER;
    // Substring tests on the whole description, as the lists are written.
    isWeakDevice = containsAny(osInfo, weakDeviceNames_);
    unsupportDevice = containsAny(osInfo, unsupportDeviceNames_);
    // With the built-in configuration a weak device runs at 30 and the others at 60.
    stageFrameRate_ = isWeakDevice ? fps2 : fps;
    loop_->setFrameRate(stageFrameRate_);
}

void Pellix::mapScreen() {
    screenWidth = platform::Device::screenWidth() + screenWidthAdjust_;
    screenHeight = platform::Device::screenHeight() + screenHeightAdjust_;
    Debug::LOG("Resolution: " + std::to_string(screenWidth) + "X" + std::to_string(screenHeight));
    double pw = productionWidth, ph = productionHeight_;
    // Keeps the production shape at full height: on 768 x 1024, 640 * 1024 / 960 gives a width of
    // 682. The factors keep their defaults.
    if (respectRatio_) {
        displayHeight = screenHeight;
        displayWidth = ph > 0 ? static_cast<int>(pw * displayHeight / ph) : 0;
        return;
    }
    displayWidth = screenWidth;
    displayHeight = screenHeight;
    // Guards the divisions below; the factors then stay at 1 and extraHeight at 0.
    if (displayWidth <= 0 || displayHeight <= 0 || pw <= 0 || ph <= 0) return;
    double dw = displayWidth, dh = displayHeight;
    double r = dh / dw, p = ph / pw;
    // Screen taller than the production shape: 640 x 1136 gives r = 1.775 against p = 1.5, so
    // tallFactor is about 0.845 and extraHeight 176, which is 1136 - 960. With equal shapes, such
    // as 320 x 480, neither branch runs.
    if (r / p > 1) {
        fatFactor = 1;
        tallFactor = ph * dw / (pw * dh);
        extraHeight = (1 - tallFactor) * (pw * dh / dw);
    } else if (r / p < 1) {
        // Screen wider in shape: 768 x 1024 gives r = 1.333, so fatFactor is 640 * 1024 / (960 *
        // 768), about 0.889.
        tallFactor = 1;
        fatFactor = pw * dh / (ph * dw);
    }
}

void Pellix::startDisplayKit(RootClass rootClass) {
    Debug::LOG("Start display kit.");
    platform::DisplayKit::Config config;
    config.backend = stage_.backend;
    config.screenWidth = platform::Device::screenWidth();
    config.screenHeight = platform::Device::screenHeight();
    config.stageWidth = float(productionWidth);
    config.stageHeight = float(productionHeight_);
    config.title = stage_.title;
    config.handleLostContext = handleLostContext_;
    config.multiTouch = multiTouchEnable_;
    config.keepLastFrame = stage_.keepLastFrame;
    // Centres the display area. Dividing as float keeps half pixels: 85 left over gives an offset
    // of 42.5.
    platform::Rectangle viewPort{float(screenWidth - displayWidth) / 2, float(screenHeight - displayHeight) / 2,
                                 float(displayWidth), float(displayHeight)};
    kit_ = std::make_unique<platform::DisplayKit>(std::move(rootClass), viewPort, config, *loop_);
    kit_->setFixedFrameRate(fixedFrameRate_ ? stageFrameRate_ : 0);
    // Both listeners are in place before start(), so no event sent from there on is missed.
    _em->addEventListener(kit_.get(), platform::DisplayKit::CONTEXT3D_CREATE, [this](platform::Event&) {
        // Text fields and URL images listen on the shared signal, the scene host on the root.
        ContextSignal::notify();
        dispatchEventWith(CONTEXT_CREATED);
    });
    rootCreatedToken_ = _em->addEventListener(kit_.get(), platform::DisplayKit::ROOT_CREATED,
                                              [this](platform::Event&) { onRootCreated(); });
    kit_->start();
}

void Pellix::onRootCreated() {
    // Runs once: a repeated event would build a second scene host and panel.
    _em->removeEventListener(rootCreatedToken_);
    Debug::LOG("Configuration complete.");
    Debug::LOG("Display kit is running.");
    kit_->startRendering();
    renderingStarted_ = true;
    // Set before the dispatch below, so listeners to ROOT_CREATED already find mainScene().
    mainScene_ = MainScene::create();
    if (debug_) makeStatsPanel();
    dispatchEventWith(ROOT_CREATED);
}

void Pellix::triggerMainRender(bool play) {
    if (!renderingStarted_) return;
    if (play)
        kit_->startRendering();
    else
        kit_->stopRendering();
}

std::shared_ptr<platform::Stage> Pellix::nativeOverlay() const { return kit_ ? kit_->nativeOverlay() : nullptr; }

void Pellix::makeStatsPanel() {
    auto panel = std::make_shared<platform::Sprite>();
    panel->setName("statsPanel");
    panel->addChild(std::make_shared<platform::Quad>(64, 24, 0x202020));
    panel->setAlpha(0.6f);
    panel->setTouchable(true);
    kit_->stage()->addChild(panel);
    statsPanel_ = panel;
    _em->addEventListener(panel, platform::TouchEvent::TOUCH, [this](platform::Event& e) {
        auto* touch = platform::TouchEvent::from(e);
        // Reacts when the touch ends, so pressing the panel alone opens nothing.
        if (touch && touch->getTouch(statsPanel_.get(), platform::TouchPhase::Ended)) openCheatConsole();
    });
}

void Pellix::openCheatConsole() {
    // Checked again here because the method is public and can be called without the panel.
    if (!debug_ || !kit_) return;
    // One input at a time: a new touch replaces an input still open.
    if (cheatInput_) cheatInput_->removeFromParent();
    auto input = std::make_shared<platform::TextField>(300, 32, "", "Verdana", 18, 0xFFFFFF);
    input->setHAlign(platform::HAlign::Left);
    input->setX(100);
    kit_->nativeOverlay()->addChild(input);
    cheatInput_ = input;
}

void Pellix::closeCheatConsole(const std::string& text) {
    // A second close, say focus loss after the keyboard closed, ends here, so a code is activated
    // once.
    if (!cheatInput_) return;
    Debug::LOG("Cheat code: " + text);
    cheatInput_->removeFromParent();
    // Cleared before the code runs, so a cheat that opens the console again keeps its new input.
    cheatInput_.reset();
    Debug::activateCheat(text);
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pellix, "Pellix", [] { Pellix::resetForTests(); });
} // namespace

} // namespace pellix
