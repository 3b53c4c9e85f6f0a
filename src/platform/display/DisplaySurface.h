#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/MainLoop.h"
#include "platform/display/TouchPhase.h"

namespace platform {

class Painter;

// No window could be opened (no display, no video driver); what() suggests --headless.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a DisplayKit draws on. The concrete surfaces (a desktop window, a software renderer over
// an image of its own) belong to a display back end that only the programs which draw link; the
// kit and everything above it know these interfaces alone, so a program that never draws never
// loads a graphics library.
class DisplaySurface {
public:
    virtual ~DisplaySurface() = default;
    virtual Painter& painter() = 0;
    // Writes the last drawn frame as PNG: ImageError naming the file, std::logic_error when the
    // surface keeps no frame.
    virtual void screenshot(const std::string& path) const = 0;
};

// A desktop window: its events are pumped by the main loop.
class WindowSurface : public DisplaySurface, public LoopSource {
public:
    struct Handlers {
        // Screen (logical) pixel coordinates.
        std::function<void(TouchPhase phase, float x, float y)> pointer;
        std::function<void()> contextLost;
        std::function<void()> focusLost;
    };

    virtual void setHandlers(Handlers handlers) = 0;
    // Reads every finished frame back into memory (for --screenshot).
    virtual void setKeepLastFrame(bool keep) = 0;
    // Which renderer draws, for the log.
    virtual std::string rendererDescription() const = 0;

    // Scripted input as the window's own events, handled at the next pump(). Places are screen
    // (logical) pixels; key codes are AppEvents'.
    virtual void postPointer(TouchPhase phase, float x, float y) = 0;
    virtual void postKey(int appKeyCode) = 0;
    virtual void postFocus(bool gained) = 0;
    virtual void postQuit() = 0;
};

// The surfaces a program can draw on, installed once at start-up by the program's composition
// root (the SDL back end: platform::installSdlDisplay()). A kit asked for a surface nobody
// installed throws std::logic_error saying so.
struct DisplayBackend {
    std::function<std::unique_ptr<WindowSurface>(const std::string& title, int screenWidth, int screenHeight)>
        makeWindow;
    // Headless: a software renderer over a width x height image.
    std::function<std::unique_ptr<DisplaySurface>(int width, int height)> makeSoftware;

    static void install(DisplayBackend backend);
    static const DisplayBackend& installed();
};

} // namespace platform
