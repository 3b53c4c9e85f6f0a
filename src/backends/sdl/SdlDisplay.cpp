/*
 * Fills a DisplayBackend with two factories and installs it; no surface is made until a factory is
 * called, and each call gives its caller a new one to own.
 */
#include "backends/sdl/SdlDisplay.h"

#include <memory>
#include <string>

#include "backends/sdl/SdlPainter.h"
#include "backends/sdl/Window.h"
#include "platform/display/DisplaySurface.h"

namespace platform {

namespace {

// The headless surface: the software painter and its image.
class SoftwareSurface : public DisplaySurface {
public:
    SoftwareSurface(int width, int height) : painter_(width, height) {}
    Painter& painter() override { return painter_; }
    // Throws std::logic_error between the painter's beginFrame and endFrame, since savePNG reads
    // the finished frame.
    void screenshot(const std::string& path) const override { painter_.savePNG(path); }

private:
    SdlPainter painter_;
};

} // namespace

void installSdlDisplay() {
    DisplayBackend backend;
    backend.makeWindow = [](const std::string& title, int w, int h) -> std::unique_ptr<WindowSurface> {
        return std::make_unique<Window>(title, w, h);
    };
    backend.makeSoftware = [](int w, int h) -> std::unique_ptr<DisplaySurface> {
        return std::make_unique<SoftwareSurface>(w, h);
    };
    DisplayBackend::install(std::move(backend));
}

} // namespace platform
