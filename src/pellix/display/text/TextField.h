#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pellix/event/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace platform {
class BitmapFont;
}

namespace pellix {

// The game's text control: a container around one text field of the display kit, made from
// the compact argument list the menu timelines use, with an optional filter string (see
// TextFilterParser). It redraws its text after a lost graphics context.
class TextField : public platform::DisplayObjectContainer {
public:
    static std::shared_ptr<TextField> create(int width, int height, const std::string& text,
                                             const std::string& fontName = "Verdana", float fontSize = 12,
                                             uint32_t color = 0, bool bold = false, const std::string& filters = "",
                                             const std::string& hAlign = "center");
    TextField(int width, int height, const std::string& text, const std::string& fontName = "Verdana",
              float fontSize = 12, uint32_t color = 0, bool bold = false, const std::string& filters = "",
              const std::string& hAlign = "center");
    ~TextField() override;

    const std::string& text() const { return inner_->text(); }
    void setText(const std::string& t) { inner_->setText(t); }
    uint32_t color() const { return inner_->color(); }
    void setColor(uint32_t c) { inner_->setColor(c); }
    const std::string& fontName() const { return inner_->fontName(); }
    void setFontName(const std::string& n) { inner_->setFontName(n); }
    float fontSize() const { return inner_->fontSize(); }
    void setFontSize(float s) { inner_->setFontSize(s); }
    // "left", "center", "right"; other names change nothing.
    std::string hAlign() const;
    void setHAlign(const std::string& a) { inner_->setHAlign(a); }
    // "top", "center", "bottom".
    std::string vAlign() const;
    void setVAlign(const std::string& a) { inner_->setVAlign(a); }
    float textWidth() const { return inner_->width(); }
    void setTextWidth(float w) { inner_->setWidth(w); }
    float textHeight() const { return inner_->height(); }
    void setTextHeight(float h) { inner_->setHeight(h); }

    const std::shared_ptr<platform::TextField>& inner() const { return inner_; }
    void dispose() override;

    static void registerBitmapFont(std::shared_ptr<platform::BitmapFont> font, const std::string& name = {});
    static void unregisterBitmapFont(const std::string& name);

private:
    std::shared_ptr<platform::TextField> inner_;
    EventManager em_;
};

} // namespace pellix
