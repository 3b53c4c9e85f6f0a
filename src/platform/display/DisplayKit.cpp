/*
 * Stretches a fixed logical stage over a view port, creates the chosen back end in start() and
 * drives frames. A loop frame runs the input callback, then advanceFrame(), which sends the frame
 * event to both stages, advances the shared juggler and calls renderFrame(). Context creation is
 * posted to the loop, and contextReady_ holds back drawing until it has run. Pointers pass through
 * the inverse projection into the touch processor. Callbacks given to the loop and the window
 * carry a token from alive_ and test it before they use the kit.
 */
#include "platform/display/DisplayKit.h"

#include <stdexcept>

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplaySurface.h"
#include "platform/display/Juggler.h"
#include "platform/display/NullPainter.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchProcessor.h"

namespace platform {

namespace {
// The static is built on the first call, so install() works even while other globals are still
// being initialised.
DisplayBackend& installedBackend() {
    static DisplayBackend backend;
    return backend;
}
} // namespace

void DisplayBackend::install(DisplayBackend backend) { installedBackend() = std::move(backend); }

const DisplayBackend& DisplayBackend::installed() { return installedBackend(); }

DisplayKit::DisplayKit(RootFactory rootFactory, Rectangle viewPort, Config config, MainLoop& loop)
    : factory_(std::move(rootFactory)), config_(std::move(config)), loop_(loop) {
    config_.screenWidth = std::max(1, config_.screenWidth);
    config_.screenHeight = std::max(1, config_.screenHeight);
    // The negated test also replaces NaN, which a plain <= 0 would let through.
    if (!(config_.stageWidth > 0)) config_.stageWidth = 640;
    if (!(config_.stageHeight > 0)) config_.stageHeight = 960;
    stage_ = std::make_shared<Stage>(config_.stageWidth, config_.stageHeight);
    overlay_ = std::make_shared<Stage>(float(config_.screenWidth), float(config_.screenHeight));
    touch_ = std::make_unique<TouchProcessor>(stage_);
    // Must come after the corrections above, because the projection divides by the stage size.
    setViewPort(viewPort);
}

DisplayKit::~DisplayKit() {
    // Ended first, so closures still queued on the loop return without using a destroyed kit.
    alive_.end();
    // Cleared only if start() installed it; with driveLoop off the handler belongs to other code.
    if (started_ && config_.driveLoop) loop_.setFrameHandler(nullptr);
}

void DisplayKit::setViewPort(const Rectangle& vp) {
    viewPort_ = vp.isEmpty() ? Rectangle{0, 0, float(config_.screenWidth), float(config_.screenHeight)} : vp;
    updateProjection();
}

void DisplayKit::updateProjection() {
    // Scales first, then shifts. With a 640x960 stage and a 1280x1920 view port at (0, 80), stage
    // point (320, 480) becomes (640, 960) and then (640, 1040).
    projection_ = Matrix::scaling(viewPort_.width / config_.stageWidth, viewPort_.height / config_.stageHeight)
                      .concat(Matrix::translation(viewPort_.x, viewPort_.y));
}

Matrix DisplayKit::stageToScreen() const { return projection_; }

Point DisplayKit::screenToStage(float x, float y) const { return projection_.inverted().transformPoint(x, y); }

Point DisplayKit::stageToScreen(float x, float y) const { return projection_.transformPoint(x, y); }

void DisplayKit::start() {
    if (started_) return;
    switch (config_.backend) {
    case Backend::Window: {
        const auto& make = DisplayBackend::installed().makeWindow;
        // Thrown before started_ is set, so start() can be called again once a back end is
        // installed.
        if (!make) throw std::logic_error("no window back end installed: this program cannot open a window");
        window_ = make(config_.title, config_.screenWidth, config_.screenHeight);
        window_->setKeepLastFrame(config_.keepLastFrame);
        auto alive = alive_.watch();
        WindowSurface::Handlers h;
        h.pointer = [this, alive](TouchPhase ph, float x, float y) {
            if (alive.alive()) pointer(ph, x, y);
        };
        // A real loss takes the same route as a simulated one.
        h.contextLost = [this, alive] {
            if (alive.alive()) simulateContextLoss();
        };
        h.focusLost = [this, alive] {
            if (alive.alive()) touch_->cancelAll();
        };
        window_->setHandlers(std::move(h));
        // The loop gets a plain pointer; window_ keeps the ownership.
        loop_.addSource(window_.get());
        break;
    }
    case Backend::Software: {
        const auto& make = DisplayBackend::installed().makeSoftware;
        if (!make) throw std::logic_error("no software renderer installed: this program cannot draw headless");
        software_ = make(config_.screenWidth, config_.screenHeight);
        break;
    }
    case Backend::Null: null_ = std::make_unique<NullPainter>(); break;
    }
    started_ = true;
    if (config_.driveLoop) {
        auto alive = alive_.watch();
        loop_.setFrameHandler([this, alive](int64_t ms) {
            if (!alive.alive()) return;
            if (frameInput_) frameInput_(loop_.frameCount() - 1);
            // The token is tested again because the input callback may have destroyed the kit.
            // Rendering is also read after it, so a stop made there holds for this very frame.
            if (alive.alive() && loop_.isRendering()) advanceFrame(ms);
        });
    }
    // The context is there at once here, but listeners subscribe after start(): tell them next turn.
    auto alive = alive_.watch();
    loop_.post([this, alive] {
        if (alive.alive()) contextCreated();
    });
}

void DisplayKit::contextCreated() {
    // Set before the event, so listeners already see contextReady() as true.
    contextReady_ = true;
    dispatchEventWith(CONTEXT3D_CREATE);
    // The root is made once; later contexts only send the event above. A factory that returned
    // null is asked again at the next context.
    if (!root_ && factory_) {
        root_ = factory_();
        if (root_) {
            stage_->addChildAt(root_, 0);
            dispatchEventWith(ROOT_CREATED, false, root_);
        }
    }
}

void DisplayKit::simulateContextLoss() {
    if (!started_) return;
    touch_->cancelAll();
    Texture::dropAllGpu();
    contextReady_ = false;
    // Losses that arrive before the next loop turn share one posted callback, so they lead to a
    // single new context event.
    if (lossPending_) return;
    lossPending_ = true;
    auto alive = alive_.watch();
    loop_.post([this, alive] {
        if (!alive.alive()) return;
        lossPending_ = false;
        contextCreated();
    });
}

DisplaySurface* DisplayKit::surface() {
    if (window_) return window_.get();
    return software_.get();
}

Painter& DisplayKit::painter() {
    if (window_) return window_->painter();
    if (software_) return software_->painter();
    // Made on demand, so the returned reference is valid even before start().
    if (!null_) null_ = std::make_unique<NullPainter>();
    return *null_;
}

void DisplayKit::advanceFrame(int64_t elapsedMs) {
    // A fixed rate of 30 gives 1/30 s whatever time has passed; with rate 0, 16 ms gives 0.016 s.
    double seconds = fixedFrameRate_ > 0 ? 1.0 / fixedFrameRate_ : double(elapsedMs) / 1000.0;
    if (seconds < 0) seconds = 0;
    // Listeners and animations run before the draw, so their changes show in this same frame.
    stage_->broadcastEnterFrame(seconds);
    overlay_->broadcastEnterFrame(seconds);
    Juggler::main().advanceTime(seconds);
    renderFrame();
}

void DisplayKit::renderFrame() {
    // What this frame shows is made safe first (the player's saved state on disk).
    loop_.beforeDraw();
    // Nothing is drawn between a lost context and the new one.
    if (!started_ || !contextReady_) return;
    Texture::tickDrawClock();
    Painter& p = painter();
    p.setProjection(projection_);
    // Forces the top byte to full: a stage colour of 0x102030 is passed as 0xFF102030.
    p.beginFrame(0xFF000000u | stage_->color());
    stage_->renderTree(p, Matrix{}, 1.0f);
    if (overlay_->numChildren() > 0) {
        // The overlay is laid out in screen pixels already, so the stage projection must not apply
        // to it.
        p.setProjection(Matrix{});
        overlay_->renderTree(p, Matrix{}, 1.0f);
    }
    p.endFrame();
    ++framesRendered_;
}

void DisplayKit::screenshot(const std::string& path) const {
    if (software_) {
        software_->screenshot(path);
        return;
    }
    if (window_) {
        window_->screenshot(path);
        return;
    }
    // Also reached before start() with the other back ends, since no surface exists yet.
    throw std::logic_error("no frame to write to '" + path + "': the null renderer draws nothing");
}

void DisplayKit::pointer(TouchPhase phase, float screenX, float screenY) {
    Point p = screenToStage(screenX, screenY);
    stagePointer(phase, p.x, p.y);
}

void DisplayKit::stagePointer(TouchPhase phase, float stageX, float stageY) {
    touch_->process(phase, stageX, stageY, 0, double(loop_.nowMs()) / 1000.0);
}

} // namespace platform
