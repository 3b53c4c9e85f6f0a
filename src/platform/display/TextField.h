#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextLayout.h"
#include "platform/display/Texture.h"

namespace platform {

class BitmapFont;

// A box of text. The text is laid out (word wrap, alignment) and drawn into a picture once,
// with its filters, and drawn again only when something changes, when redraw() asks for it
// or when a lost context took the picture's pixels. A font name registered as a bitmap font
// draws with that font (tinted by the colour, white keeps it as drawn); any other name is a
// TTF font through FontRegistry. Text that does not fit is cut at the box (no auto-scaling).
class TextField : public DisplayObject {
public:
    TextField(float width, float height, std::string text = {}, std::string fontName = "Verdana", float fontSize = 12,
              uint32_t color = 0, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& n);
    // Pixels; for a bitmap font, 0 or less means the font's own size.
    float fontSize() const { return fontSize_; }
    void setFontSize(float s);
    // 0xRRGGBB.
    uint32_t color() const { return color_; }
    void setColor(uint32_t c);
    bool bold() const { return bold_; }
    void setBold(bool b);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a);
    // "left"/"center"/"right" and "top"/"center"/"bottom"; other names change nothing (false).
    bool setHAlign(const std::string& name);
    bool setVAlign(const std::string& name);
    bool autoScale() const { return false; }

    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters);

    // The box; setting width or height resizes the box (the scale stays).
    float boxWidth() const { return boxW_; }
    float boxHeight() const { return boxH_; }
    void setWidth(float w) override;
    void setHeight(float h) override;

    // Draws the text again at the next frame.
    void redraw();
    // Lays out and draws now when needed (the draw traversal calls it).
    void update();
    // The area the lines cover, in local space.
    Rectangle textBounds();
    // The width of a run of text and the height of a line in this field's font and size, as
    // its layout measures them (a caller that fits a text to the box asks before setting it).
    double measureText(std::string_view run) const;
    double lineHeight() const;
    // The cached picture (with the filters' margin around the box), after update().
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int margin() const { return margin_; }
    // How many times the picture was drawn; tests watch it.
    int drawCount() const { return drawCount_; }

    void dispose() override;

    // Shorthands for FontRegistry's bitmap-font registry.
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = {});
    static void unregisterBitmapFont(const std::string& name);

protected:
    void paint(Painter& painter, const Matrix& matrix, float alpha) override;
    Rectangle localRect() const override { return {0, 0, boxW_, boxH_}; }

private:
    void changed();
    TextLayoutResult layout(const std::shared_ptr<BitmapFont>& bf, double& scale);

    std::string text_, fontName_;
    float fontSize_;
    uint32_t color_;
    bool bold_;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    float boxW_, boxH_;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    std::shared_ptr<Texture> texture_;
    int margin_ = 0;
    int drawCount_ = 0;
    bool dirty_ = true;
    bool failed_ = false;
    Rectangle textBounds_;
};

} // namespace platform
