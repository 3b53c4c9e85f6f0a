/*
 * Opens an SDL window with a renderer and a painter, and turns SDL's event queue into calls on
 * AppEvents and the window's handlers. The constructor settles the window size, then the renderer,
 * then the logical size that drawing and pointer places use. Each call of pump drains the queue,
 * and key translates the presses it finds there. The post functions push made-up events into that
 * same queue, so posted input goes through the same checks as real input once pump runs. Mouse and
 * touch share one pointer, tracked by mouseDown_ and finger_, and at most one of them is active at
 * a time.
 */
#include "backends/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "backends/sdl/SdlPainter.h"
#include "platform/AppEvents.h"
#include "platform/display/BitmapIO.h"

namespace platform {

// Shrinks a screen to at most 90% of the desktop in both directions, keeping its proportions; it
// never enlarges. A 1080x1920 screen on a 1920x1080 desktop gives factors 1.6 and 0.50625, so the
// smaller wins and the window becomes 547x972.
Window::Size Window::fitToDesktop(int sw, int sh, int dw, int dh) {
    sw = std::max(1, sw);
    sh = std::max(1, sh);
    double s = 1.0;
    // A desktop size of zero means unknown and leaves the scale at 1. The division is sound
    // because sw and sh were raised to at least 1 above.
    if (dw > 0 && dh > 0) s = std::min({1.0, 0.9 * dw / sw, 0.9 * dh / sh});
    // Rounding can take a very thin side down to 0, hence the second lower limit of 1.
    return {std::max(1, int(std::lround(sw * s))), std::max(1, int(std::lround(sh * s)))};
}

// Looks for the names anywhere in the string, since drivers add details such as versions around
// them. The match is case-sensitive, and an empty string counts as not software.
bool Window::isSoftwareGl(const std::string& glRenderer) {
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    for (const char* name : kSoftware)
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

// The GL driver's name under an OpenGL renderer ("" under others).
std::string Window::glRendererName() const {
    // glGetString needs a current context. A renderer that does not use OpenGL leaves none here,
    // so the answer is empty.
    if (!renderer_ || !SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the program need not link against an OpenGL
    // library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

std::string Window::rendererDescription() const {
    std::string d = rendererName_ == "software" ? "SDL software renderer, straight to the window" : rendererName_;
    if (!fellBackFrom_.empty()) d += " (no GPU: " + fellBackFrom_ + " would draw in software through OpenGL)";
    return d;
}

// The destructor does not run when a constructor throws, so the failure branches below close the
// window and the video subsystem themselves before throwing.
Window::Window(const std::string& title, int screenWidth, int screenHeight) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("cannot open a window: ") + SDL_GetError() +
                          ". Where there is no display, run with --headless.");
    // Without a display SDL falls back to drivers that show nothing; only take them when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The two invisible drivers pass only when the variable holds exactly the name of the driver
    // in use; with the variable unset they are refused.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are not set). "
                          "Run with --headless.");
    }
    // The zeros matter if the bounds cannot be read: fitToDesktop then keeps the full screen size.
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    Size size = fitToDesktop(screenWidth, screenHeight, usable.w, usable.h);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               SDL_WINDOW_RESIZABLE);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
        // An accelerated renderer over a software OpenGL costs more than SDL's own software
        // renderer; unless a renderer was asked for by name, take the latter.
        const std::string gl = renderer_ ? glRendererName() : std::string();
        // It is enough that the variable exists; its value is not compared here.
        if (renderer_ && isSoftwareGl(gl) && !std::getenv("SDL_RENDER_DRIVER")) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            // The full name is built first and then saved, because rendererName_ is overwritten
            // with "software" below while rendererDescription still has to tell what was given up.
            rendererName_ += " on " + gl;
            fellBackFrom_ = rendererName_;
        }
        // Two cases arrive here: no accelerated renderer could be made, or it was just given up.
        // Only the second has set fellBackFrom_, so only then does the description mention a
        // fallback.
        if (!renderer_) {
            // Straight to the window's pixels, not through a GL texture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            rendererName_ = "software";
        } else if (!gl.empty()) {
            rendererName_ += " on " + gl;
        }
    }
    if (!window_ || !renderer_) {
        // The text is copied before the clean-up, whose own SDL calls could replace the error.
        std::string err = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot open a window: " + err + ". Where there is no display, run with --headless.");
    }
    // The device screen is the logical size: SDL letterboxes it and maps the mouse into it.
    SDL_RenderSetLogicalSize(renderer_, std::max(1, screenWidth), std::max(1, screenHeight));
    // The painter works on renderer_ without owning it, so it has to go first when the window
    // closes.
    painter_ = std::make_unique<SdlPainter>(renderer_);
}

// Takes things down in reverse order of their making: painter, renderer, window, and the video
// subsystem last.
Window::~Window() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // pump may have switched the screen saver off, and that must not outlast the window.
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Translates an SDL key into an AppEvents code. Escape and the back key go to backKey instead, and
// F9 goes to the contextLost handler.
void Window::key(int k, bool repeat) {
    auto& app = AppEvents::instance();
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        // A held key repeats; without this test one long press would go back several times. The
        // keys translated below do pass their repeats on.
        if (!repeat) app.backKey();
        return;
    }
    // Triggers by hand the handler that pump calls when the render device is reset, so that
    // recovery can be tried at will.
    if (k == SDLK_F9) {
        if (!repeat && handlers_.contextLost) handlers_.contextLost();
        return;
    }
    int code = 0;
    // SDL names letter keys by their lowercase characters and the application takes uppercase
    // ones: 'c' is 2 after 'a' and becomes 'A' + 2, which is 'C'. Digits are the same on both
    // sides.
    if (k >= SDLK_a && k <= SDLK_z)
        code = 'A' + (k - SDLK_a);
    else if (k >= SDLK_0 && k <= SDLK_9)
        code = k;
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
        code = AppEvents::KEY_ENTER;
    else if (k == SDLK_SPACE)
        code = AppEvents::KEY_SPACE;
    else if (k == SDLK_LEFT)
        code = AppEvents::KEY_LEFT;
    else if (k == SDLK_UP)
        code = AppEvents::KEY_UP;
    else if (k == SDLK_RIGHT)
        code = AppEvents::KEY_RIGHT;
    else if (k == SDLK_DOWN)
        code = AppEvents::KEY_DOWN_ARROW;
    else if (k == SDLK_MENU)
        code = AppEvents::KEY_MENU;
    // Keys without a translation leave code at 0 and are dropped.
    if (code) app.keyDown(code);
}

// Handles events until the queue is empty, so events posted by a handler meanwhile are handled in
// the same call. The result is false however much was done.
bool Window::pump() {
    auto& app = AppEvents::instance();
    // SDL is called only when the wish has changed since the last pump, with keepAwake_ holding
    // the state last applied.
    if (app.keepAwake() != keepAwake_) {
        keepAwake_ = app.keepAwake();
        keepAwake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    auto pointer = [&](TouchPhase ph, float x, float y) {
        if (handlers_.pointer) handlers_.pointer(ph, x, y);
    };
    // Finger places come as fractions of the window; the stage wants logical pixels.
    auto fingerPointer = [&](TouchPhase ph, const SDL_TouchFingerEvent& f) {
        // In an 800x600 window showing a 400x300 logical screen, a finger at 0.5, 0.5 is at window
        // place 400, 300 and logical place 200, 150. The size is read each time because the window
        // can be resized.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        float x, y;
        SDL_RenderWindowToLogical(renderer_, int(f.x * ww), int(f.y * wh), &x, &y);
        pointer(ph, x, y);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: app.requestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                if (handlers_.focusLost) handlers_.focusLost();
                // A press under way is dropped without an Ended, so focusLost is the handlers'
                // only sign of it. The later release is ignored because both marks are cleared.
                // Minimizing can bring both events, so this branch has to bear running twice.
                mouseDown_ = false;
                finger_ = -1;
                app.deactivate();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: app.activate(); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN: key(e.key.keysym.sym, e.key.repeat != 0); break;
        // Mouse events that SDL makes from touches are left out: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            // A press is refused while a finger is down, and SDL_FINGERDOWN refuses a finger while
            // the mouse is down, so handlers see one sequence at a time. Mouse places are already
            // logical here, unlike finger places.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && finger_ < 0) {
                mouseDown_ = true;
                pointer(TouchPhase::Began, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a pressed button is not reported.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                pointer(TouchPhase::Moved, float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // The mouseDown_ test drops a release whose press was refused or forgotten, so an
            // Ended always follows a Began.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                pointer(TouchPhase::Ended, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts; the motion and release of other
            // fingers fail the id tests below.
            if (finger_ < 0 && !mouseDown_) {
                finger_ = (long long)e.tfinger.fingerId;
                fingerPointer(TouchPhase::Began, e.tfinger);
            }
            break;
        case SDL_FINGERMOTION:
            if ((long long)e.tfinger.fingerId == finger_) {
                fingerPointer(TouchPhase::Moved, e.tfinger);
            }
            break;
        case SDL_FINGERUP:
            if ((long long)e.tfinger.fingerId == finger_) {
                finger_ = -1;
                fingerPointer(TouchPhase::Ended, e.tfinger);
            }
            break;
        // The first event means that render targets lost their contents, the second that textures
        // have to be made again. Both lead to the same handler.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (handlers_.contextLost) handlers_.contextLost();
            break;
        default: break;
        }
    }
    return false;
}

// Queues a left-button mouse event at a logical place; nothing reaches the handlers until pump
// runs. A Moved without an earlier Began is dropped there like any stray motion. Window places are
// whole numbers, so the place that comes back may differ slightly.
void Window::postPointer(TouchPhase phase, float x, float y) {
    int wx = 0, wy = 0;
    // The renderer maps window places back to logical ones as the event is pushed.
    SDL_RenderLogicalToWindow(renderer_, x, y, &wx, &wy);
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(window_);
    if (phase == TouchPhase::Moved) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        // Must differ from SDL_TOUCH_MOUSEID, which pump ignores.
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = wx;
        e.motion.y = wy;
    } else {
        // Every phase other than Moved and Began is sent as a release.
        e.type = phase == TouchPhase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == TouchPhase::Began ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    SDL_PushEvent(&e);
}

// The reverse of key: 'C' becomes SDLK_c here and 'C' again when pump handles it. Back and Escape
// both become Escape and so end in backKey.
void Window::postKey(int code) {
    SDL_Keycode k = SDLK_UNKNOWN;
    if (code == AppEvents::KEY_BACK || code == AppEvents::KEY_ESCAPE)
        k = SDLK_ESCAPE;
    else if (code >= 'A' && code <= 'Z')
        k = SDLK_a + (code - 'A');
    else if (code >= '0' && code <= '9')
        k = code;
    else if (code == AppEvents::KEY_ENTER)
        k = SDLK_RETURN;
    else if (code == AppEvents::KEY_SPACE)
        k = SDLK_SPACE;
    else if (code == AppEvents::KEY_LEFT)
        k = SDLK_LEFT;
    else if (code == AppEvents::KEY_UP)
        k = SDLK_UP;
    else if (code == AppEvents::KEY_RIGHT)
        k = SDLK_RIGHT;
    else if (code == AppEvents::KEY_DOWN_ARROW)
        k = SDLK_DOWN;
    else if (code == AppEvents::KEY_MENU)
        k = SDLK_MENU;
    // This call happens at once, so such a key can overtake events still waiting in the queue.
    if (k == SDLK_UNKNOWN) {
        // A key no desktop key stands for goes straight to the application.
        AppEvents::instance().keyDown(code);
        return;
    }
    // The zeroed fields leave repeat at 0, which makes this a fresh press; key would ignore a
    // repeated Escape.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
}

// Focus changes go through pump too, so a posted loss also drops a press under way.
void Window::postFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void Window::screenshot(const std::string& path) const {
    // The picture is the frame the painter last kept; nothing is drawn anew for it.
    const auto& frame = painter_->lastFrame();
    if (!frame) throw std::logic_error("no frame to write to '" + path + "': the window keeps none yet");
    BitmapIO::savePNG(*frame, path);
}

// Takes its turn in the queue: events posted earlier are handled before requestQuit is called.
void Window::postQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

} // namespace platform
