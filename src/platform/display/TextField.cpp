/*
 * Turns a string into a cached texture and paints that texture. Most setters only mark the field
 * through changed() when a value differs; the work waits for update(), reached from paint(),
 * textBounds() or a direct call. It lays out the lines, draws them into a bitmap the size of the
 * box, adds a margin, runs the filters and hands the result to the texture. dirty_ asks for a new
 * picture, while failed_ blocks further attempts until changed() clears it.
 */
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/ErrorHook.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Painter.h"

namespace platform {

namespace {

// Straight-alpha colour with coverage `a` (0..255) over a straight-alpha destination.
inline void over(uint32_t& dst, uint32_t a, uint32_t rgb) {
    if (a == 0) return;
    uint32_t da = dst >> 24;
    if (a == 255 || da == 0) {
        dst = (a << 24) | rgb;
        return;
    }
    // Straight colours are weighted by their alphas and divided by the result's alpha, which is
    // above 0 because a is. Black at coverage 128 over opaque white gives 127 in each channel and
    // stays opaque.
    float sa = a / 255.0f, fa = da / 255.0f;
    float oa = sa + fa * (1 - sa);
    auto mix = [&](int shift) {
        float s = float((rgb >> shift) & 0xFF), d = float((dst >> shift) & 0xFF);
        return uint32_t(std::lround((s * sa + d * fa * (1 - sa)) / oa));
    };
    dst = (uint32_t(std::lround(oa * 255)) << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// The picture's side in pixels for a box side: at least 1, at most kMaxPictureSide (a box
// from a damaged layout must not ask for gigabytes), NaN as 1.
constexpr int kMaxPictureSide = 2048;
inline int pictureSide(float box) {
    if (!(box > 1)) return 1;
    if (box >= float(kMaxPictureSide)) return kMaxPictureSide;
    // Rounds up so that a fractional box loses no pixels: 100.2 gives 101.
    return int(std::ceil(box));
}

// A line's place in whole pixels, within reach of any picture (NaN as 0).
inline int linePixel(double v) {
    if (!(v == v)) return 0;
    return int(std::lround(std::clamp(v, -1e6, 1e6)));
}

// A TTF pixel size for a font size (the registry keeps it within what FreeType handles).
inline int ttfSize(float s) {
    if (!(s > 1)) return 1;
    if (s >= 1e6f) return 1000000;
    return int(std::lround(s));
}

// A setter's change: only a different value counts (and asks for a new layout).
template <class T, class V>
bool assignIfNew(T& field, const V& value) {
    if (value == field) return false;
    field = value;
    return true;
}

} // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize, uint32_t color,
                     bool bold)
    : text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize), color_(color & 0xFFFFFF),
      bold_(bold), boxW_(std::max(0.0f, width)), boxH_(std::max(0.0f, height)) {}

// Also clears failed_, so a text whose layout threw gets another attempt.
void TextField::changed() {
    dirty_ = true;
    failed_ = false;
}

void TextField::setText(const std::string& t) {
    if (assignIfNew(text_, t)) changed();
}
void TextField::setFontName(const std::string& n) {
    if (assignIfNew(fontName_, n)) changed();
}
void TextField::setFontSize(float s) {
    if (assignIfNew(fontSize_, s)) changed();
}
void TextField::setColor(uint32_t c) {
    if (assignIfNew(color_, c & 0xFFFFFF)) changed();
}
void TextField::setBold(bool b) {
    if (assignIfNew(bold_, b)) changed();
}
void TextField::setHAlign(HAlign a) {
    if (assignIfNew(hAlign_, a)) changed();
}
void TextField::setVAlign(VAlign a) {
    if (assignIfNew(vAlign_, a)) changed();
}
bool TextField::setHAlign(const std::string& name) {
    HAlign a = hAlign_;
    // Parsing goes into a local copy, so an unknown name leaves both the alignment and the picture
    // alone.
    if (!TextLayout::parseHAlign(name, a)) return false;
    setHAlign(a);
    return true;
}
bool TextField::setVAlign(const std::string& name) {
    VAlign a = vAlign_;
    if (!TextLayout::parseVAlign(name, a)) return false;
    setVAlign(a);
    return true;
}

// Marks the field even for an identical list. A filter whose settings are edited in place is not
// noticed here and needs redraw().
void TextField::setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters) {
    filters_ = std::move(filters);
    changed();
}

void TextField::setWidth(float w) {
    float s = scaleX() != 0 ? scaleX() : 1.0f;
    // The given width includes the scale and the box does not: 200 at scaleX 2 makes a box of 100.
    // A zero scale counts as 1 to avoid the division.
    boxW_ = std::max(0.0f, w / s);
    changed();
}

void TextField::setHeight(float h) {
    float s = scaleY() != 0 ? scaleY() : 1.0f;
    boxH_ = std::max(0.0f, h / s);
    changed();
}

void TextField::redraw() { changed(); }

void TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    FontRegistry::instance().registerBitmapFont(std::move(font), name);
}

void TextField::unregisterBitmapFont(const std::string& name) { FontRegistry::instance().unregisterBitmapFont(name); }

double TextField::measureText(std::string_view run) const {
    if (auto bf = FontRegistry::instance().bitmapFont(fontName_)) {
        // The same scale rule as in layout(); the two must stay in step, or a text measured to fit
        // would wrap differently. Size 12 with a font made at 24 gives 0.5.
        const double scale = fontSize_ > 0 ? fontSize_ / double(bf->size()) : 1.0;
        return bf->measure(run, scale);
    }
    return FontRegistry::instance().measure(fontName_, ttfSize(fontSize_), bold_, run);
}

double TextField::lineHeight() const {
    if (auto bf = FontRegistry::instance().bitmapFont(fontName_)) {
        const double scale = fontSize_ > 0 ? fontSize_ / double(bf->size()) : 1.0;
        return bf->lineHeight() * scale;
    }
    return FontRegistry::instance().lineHeight(fontName_, ttfSize(fontSize_), bold_);
}

// Also returns the scale it measured with, since update() must draw bitmap glyphs at the same
// scale for them to land where the layout put them.
TextLayoutResult TextField::layout(const std::shared_ptr<BitmapFont>& bf, double& scale) {
    if (bf) {
        scale = fontSize_ > 0 ? fontSize_ / double(bf->size()) : 1.0;
        auto measure = [&](std::string_view s) { return bf->measure(s, scale); };
        return TextLayout::layout(text_, boxW_, boxH_, bf->lineHeight() * scale, measure, hAlign_, vAlign_);
    }
    scale = 1;
    auto& fonts = FontRegistry::instance();
    int size = ttfSize(fontSize_);
    auto measure = [&](std::string_view s) { return fonts.measure(fontName_, size, bold_, s); };
    return TextLayout::layout(text_, boxW_, boxH_, fonts.lineHeight(fontName_, size, bold_), measure, hAlign_, vAlign_);
}

void TextField::update() {
    if (isDisposed()) return;
    // A lost context takes the pixels of every texture: draw again.
    if (!dirty_ && texture_ && !texture_->hasPixels()) dirty_ = true;
    // A failure leaves dirty_ set, so failed_ is what prevents a new attempt and a new report in
    // each frame.
    if (!dirty_ || failed_) return;

    auto bf = FontRegistry::instance().bitmapFont(fontName_);
    TextLayoutResult lines;
    double scale = 1;
    try {
        lines = layout(bf, scale);
    } catch (const std::exception& e) {
        // Reported once; drawn again only after a change.
        ErrorHook::report("TextField", e.what());
        failed_ = true;
        // Dropping the texture makes the field draw nothing instead of the previous text.
        texture_.reset();
        return;
    }

    // The filters share one margin, the largest: 2 and 5 give 5, not 7.
    int m = 0;
    for (const auto& f : filters_)
        if (f) m = std::max(m, f->margin());
    const int bw = pictureSide(boxW_), bh = pictureSide(boxH_);
    Bitmap content(bw, bh);
    bool complete = true;
    textBounds_ = {};
    bool first = true;
    for (const auto& line : lines.lines) {
        Rectangle r{float(line.x), float(line.y), float(line.width), float(lines.lineHeight)};
        // The first line replaces the default rectangle instead of being united with it. Empty
        // lines count towards the bounds although they draw nothing.
        textBounds_ = first ? r : textBounds_.united(r);
        first = false;
        if (line.text.empty()) continue;
        if (bf) {
            // The compound assignment does not short-circuit, so the remaining lines are still
            // drawn after one reports false.
            complete &= bf->drawLine(content, line.text, line.x, line.y, scale, color_);
            continue;
        }
        Bitmap mask = FontRegistry::instance().renderLine(fontName_, ttfSize(fontSize_), bold_, line.text);
        const int ox = linePixel(line.x), oy = linePixel(line.y);
        for (int y = 0; y < mask.height; ++y) {
            int ty = oy + y;
            if (ty < 0 || ty >= bh) continue;
            for (int x = 0; x < mask.width; ++x) {
                int tx = ox + x;
                if (tx < 0 || tx >= bw) continue;
                // Only the mask's alpha is used, as coverage; the colour comes from color_. The
                // tests above cut the line at the box pixel by pixel.
                over(content.pixels[size_t(ty) * bw + tx], mask.pixels[size_t(y) * mask.width + x] >> 24, color_);
            }
        }
    }

    // Text is cut at the box, but filters may spill into the margin. A box of 100 by 20 with
    // margin 3 gives a picture of 106 by 26 with the text area starting at (3, 3).
    Bitmap picture(bw + 2 * m, bh + 2 * m);
    for (int y = 0; y < bh; ++y)
        std::copy_n(&content.pixels[size_t(y) * bw], bw, &picture.pixels[size_t(y + m) * picture.width + m]);
    // Runs in list order, each filter working on the result of the one before.
    for (const auto& f : filters_)
        if (f) f->apply(picture);

    margin_ = m;
    // With an unchanged size the texture object is kept, so a shared pointer copied from texture()
    // goes on showing the current text. A new size makes a new texture.
    if (texture_ && !texture_->isDisposed() && texture_->pixelWidth() == picture.width &&
        texture_->pixelHeight() == picture.height)
        texture_->refill(std::move(picture));
    else
        // The painter's copy is the one kept: after a lost context the text is drawn again.
        texture_ = Texture::fromBitmap(std::move(picture), Texture::Keep::UntilUploaded);
    ++drawCount_;
    // A bitmap font whose page is not back yet: try again next frame.
    dirty_ = !complete;
}

// May lay out and draw the text at once, so the answer reflects setters called just before.
Rectangle TextField::textBounds() {
    update();
    return textBounds_;
}

void TextField::paint(Painter& painter, const Matrix& matrix, float alpha) {
    update();
    if (!texture_ || !texture_->hasPixels()) return;
    // The shift comes before the object's matrix, so it is in local units and scales with the
    // object. It puts the box's corner, not the margin's, at the local origin.
    painter.drawTexture(*texture_, Matrix::translation(float(-margin_), float(-margin_)).concat(matrix), alpha);
}

void TextField::dispose() {
    if (isDisposed()) return;
    // Disposed explicitly, because a caller may still hold the texture and a reset alone would
    // leave it in use.
    if (texture_) texture_->dispose();
    texture_.reset();
    DisplayObject::dispose();
}

} // namespace platform
