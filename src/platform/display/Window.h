#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/MainLoop.h"
#include "platform/display/TouchPhase.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class SdlPainter;

// No window could be opened (no display, no video driver); what() suggests --headless.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop window: resizable, shows the device screen (screenWidth x screenHeight logical
// pixels) scaled to fit and letterboxed. Its events are pumped by the main loop: the mouse and
// one finger become one pointer, focus and minimise become AppEvents deactivate / activate,
// Escape (and the Android back key) the back key, closing the window a quit request, F9 and a
// renderer reset a lost context.
class Window : public LoopSource {
public:
    struct Handlers {
        // Screen (logical) pixel coordinates.
        std::function<void(TouchPhase phase, float x, float y)> pointer;
        std::function<void()> contextLost;
        std::function<void()> focusLost;
    };
    struct Size {
        int width, height;
    };

    Window(const std::string& title, int screenWidth, int screenHeight);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A window of the screen's aspect that fits in 90 % of the desktop (never larger than the screen).
    static Size fitToDesktop(int screenWidth, int screenHeight, int desktopWidth, int desktopHeight);

    // Which renderer draws, for the log: the accelerated one where a GPU is there, SDL's software
    // renderer straight to the window where OpenGL itself would run in software.
    std::string rendererDescription() const;
    // A GL renderer name that is a software rasteriser.
    static bool isSoftwareGl(const std::string& glRenderer);

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    SdlPainter& painter() { return *painter_; }
    bool pump() override;

    // Scripted input as real SDL events, so a scripted window run takes the same event path as a
    // player's mouse, keys and focus. Places are screen (logical) pixels; key codes are AppEvents'.
    // The events are handled at the next pump().
    void postPointer(TouchPhase phase, float x, float y);
    void postKey(int appKeyCode);
    void postFocus(bool gained);
    void postQuit();

private:
    void key(int sdlKey, bool repeat);
    std::string glRendererName() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    Handlers handlers_;
    bool mouseDown_ = false;
    long long finger_ = -1; // the finger that owns the pointer, -1 none
    bool keepAwake_ = false;
    std::string rendererName_, fellBackFrom_;
};

} // namespace platform
