#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/MainLoop.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/TouchPhase.h"

namespace platform {

class DisplayObject;
class DisplaySurface;
class Painter;
class Stage;
class TouchProcessor;
class WindowSurface;

// The root of the display kit: a fixed logical stage stretched (non-uniformly if need be) over
// a view port placed on the device screen, the back end that draws it (a window or a software
// renderer, both made by the installed DisplayBackend, or null), the root display object, the
// native overlay and the frame event.
//
// Start-up: start() makes the graphics context; on the next loop turn the kit sends
// "context3DCreate", makes the root display object from the factory, puts it at the bottom of
// the stage and sends "rootCreated" (data: the root). Every later context (a simulated or a
// real loss) sends "context3DCreate" again, after every texture lost its pixels, so listeners
// refill them.
class DisplayKit : public EventDispatcher {
public:
    static constexpr const char* ROOT_CREATED = "rootCreated";
    static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";

    enum class Backend { Window, Software, Null };
    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;

    struct Config {
        Backend backend = Backend::Null;
        // The device screen in pixels: the software image and the window's logical size.
        int screenWidth = 640;
        int screenHeight = 960;
        float stageWidth = 640;
        float stageHeight = 960;
        std::string title = "Pondaro";
        bool handleLostContext = true;
        bool multiTouch = false;
        // Window back end: read every frame back so screenshot() works.
        bool keepLastFrame = false;
        // Install the kit's frame handler on the loop (off when someone else drives frames).
        bool driveLoop = true;
    };

    // `viewPort` in screen pixels; an empty one covers the whole screen.
    DisplayKit(RootFactory rootFactory, Rectangle viewPort, Config config, MainLoop& loop = MainLoop::instance());
    ~DisplayKit() override;
    DisplayKit(const DisplayKit&) = delete;
    DisplayKit& operator=(const DisplayKit&) = delete;

    // Makes the graphics context; throws WindowError when the window back end has no display,
    // std::logic_error when no display back end that makes the surface is installed.
    void start();
    bool contextReady() const { return contextReady_; }
    bool started() const { return started_; }

    const Config& config() const { return config_; }
    const std::shared_ptr<Stage>& stage() const { return stage_; }
    // The object the factory made (nullptr until "rootCreated").
    const std::shared_ptr<DisplayObject>& root() const { return root_; }
    // Ordinary display objects above everything, in screen pixels (not stretched with the stage).
    const std::shared_ptr<Stage>& nativeOverlay() const { return overlay_; }
    TouchProcessor& touchProcessor() { return *touch_; }

    const Rectangle& viewPort() const { return viewPort_; }
    void setViewPort(const Rectangle& viewPort);
    // Stage units to screen pixels and back.
    Matrix stageToScreen() const;
    Point screenToStage(float x, float y) const;

    bool handleLostContext() const { return config_.handleLostContext; }
    bool multiTouchEnabled() const { return config_.multiTouch; }

    // Rendering (and with it the frame event and the animation clock) runs only while started.
    void startRendering() { loop_.startRendering(); }
    void stopRendering() { loop_.stopRendering(); }
    bool isRendering() const { return loop_.isRendering(); }
    void setFrameRate(double fps) { loop_.setFrameRate(fps); }
    double frameRate() const { return loop_.frameRate(); }
    MainLoop& loop() { return loop_; }
    // 0: animations advance by elapsed time; otherwise by 1 / rate a frame.
    void setFixedFrameRate(double fps) { fixedFrameRate_ = fps > 0 ? fps : 0; }
    double fixedFrameRate() const { return fixedFrameRate_; }

    // One frame: "enterFrame" on the stage and the overlay, the shared Juggler, then a draw.
    // The loop's frame handler calls it while rendering runs.
    void advanceFrame(int64_t elapsedMs);
    // One draw traversal through the back end.
    void renderFrame();
    uint64_t framesRendered() const { return framesRendered_; }
    // Writes the last drawn frame as PNG (ImageError naming the file; std::logic_error for the
    // null back end, which draws nothing).
    void screenshot(const std::string& path) const;

    // A pointer at screen pixels, fed to the touch processor in stage coordinates.
    void pointer(TouchPhase phase, float screenX, float screenY);
    // A pointer already in stage coordinates (scripted input).
    void stagePointer(TouchPhase phase, float stageX, float stageY);
    // Where a stage place shows on the device screen.
    Point stageToScreen(float stageX, float stageY) const;
    // Called at the start of every loop frame, drawn or not (rendering may be stopped), with the
    // frame's index from 0; scripted input goes in here.
    void setFrameInput(std::function<void(uint64_t frame)> input) { frameInput_ = std::move(input); }

    // Drops every texture's device copy, then sends "context3DCreate" again on the next turn.
    void simulateContextLoss();

    Painter& painter();
    // What the kit draws on: the window or the software surface (nullptr for the null back end
    // and before start()).
    DisplaySurface* surface();
    WindowSurface* window() { return window_.get(); }

private:
    void contextCreated();
    void updateProjection();

    RootFactory factory_;
    std::function<void(uint64_t)> frameInput_;
    Config config_;
    MainLoop& loop_;
    Rectangle viewPort_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Stage> overlay_;
    std::shared_ptr<DisplayObject> root_;
    std::unique_ptr<TouchProcessor> touch_;
    std::unique_ptr<WindowSurface> window_;
    std::unique_ptr<DisplaySurface> software_;
    std::unique_ptr<Painter> null_;
    Matrix projection_;
    double fixedFrameRate_ = 0;
    bool started_ = false;
    bool contextReady_ = false;
    bool lossPending_ = false;
    uint64_t framesRendered_ = 0;
    LivenessToken alive_;
};

} // namespace platform
