/*
 * Paints a 512 x 400 atlas pixel by pixel, describes its cells in XML and builds a scene whose
 * images take their textures from it. The painting helpers write into one bitmap at a cell offset,
 * and the description repeats those offsets, so the two must change together. create() builds the
 * scene once a shared_ptr owns it, then hooks up the refill. From there the clip runs from the
 * shared Juggler, the star from the shared Tweener and the button from touch events; dispose()
 * detaches the first two before the children go.
 */
#include "platform/display/SampleScene.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayKit.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Juggler.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAtlasW = 512, kAtlasH = 400;

// Channels are 0..1 and clamp after rounding, so a value past either end saturates instead of
// spilling into the next channel; 0.5 becomes 128.
uint32_t argb(double a, double r, double g, double b) {
    auto q = [](double v) { return uint32_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}

// Coverage of a pixel whose centre is `d` from an edge (positive inside), one pixel of soft edge.
double cover(double d) { return std::clamp(d + 0.5, 0.0, 1.0); }

// The radius stops 2 pixels short of the cell, which leaves room for the soft edge: a 64 pixel
// cell has r = 30, and coverage reaches 0 at 30.5 from the centre, before the neighbouring cell.
void shadedBall(Bitmap& b, int ox, int oy, int size, uint32_t rgb) {
    const double r = size / 2.0 - 2, c = size / 2.0;
    const double cr = ((rgb >> 16) & 0xFF) / 255.0, cg = ((rgb >> 8) & 0xFF) / 255.0, cb = (rgb & 0xFF) / 255.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            double a = cover(r - std::hypot(dx, dy));
            if (a <= 0) continue;
            // Lit from the top left, with a small highlight.
            double light = 0.55 + 0.45 * std::clamp(1 - std::hypot(dx + r * 0.35, dy + r * 0.35) / (1.6 * r), 0.0, 1.0);
            double spot = std::clamp(1 - std::hypot(dx + r * 0.4, dy + r * 0.4) / (r * 0.28), 0.0, 1.0);
            // The highlight moves each channel towards white by `spot`: a lit channel of 0.2 with
            // spot 0.5 becomes 0.6.
            b.setPixel(ox + x, oy + y,
                       argb(a, cr * light + (1 - cr * light) * spot, cg * light + (1 - cg * light) * spot,
                            cb * light + (1 - cb * light) * spot));
        }
}

void spinFrame(Bitmap& b, int ox, int oy, int size, int frame, int frames) {
    const double c = size / 2.0, outer = c - 8, inner = c - 15;
    // Frame 0 puts the dot at the top, and since y grows downwards it travels clockwise. Frame 2
    // of 8 has angle 0: in a 64 pixel cell the ring runs from 17 to 24, so the dot sits at (52.5,
    // 32).
    const double ang = 2 * kPi * frame / frames - kPi / 2;
    const double px = c + std::cos(ang) * (outer + inner) / 2, py = c + std::sin(ang) * (outer + inner) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::hypot(dx, dy);
            double ring = std::min(cover(outer - d), cover(d - inner));
            double dot = cover(6 - std::hypot(x + 0.5 - px, y + 0.5 - py));
            double a = std::max(ring * 0.8, dot);
            if (a <= 0) continue;
            double t = dot > ring * 0.8 ? 1.0 : 0.0;
            b.setPixel(ox + x, oy + y, argb(a, 0.35 + 0.65 * t, 0.85, 1.0 - 0.6 * t));
        }
}

bool insideStar(double x, double y, double c, double ro, double ri) {
    // Even-odd test against the ten-point outline.
    double pts[10][2];
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart, with
        // the first pointing straight up.
        double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? ri : ro;
        pts[i][0] = c + std::cos(a) * r;
        pts[i][1] = c + std::sin(a) * r;
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        // An edge counts only when its ends lie on different sides of y. That skips horizontal
        // edges, so the division never meets a zero height.
        if ((pts[i][1] > y) != (pts[j][1] > y) &&
            x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
            in = !in;
    }
    return in;
}

void star(Bitmap& b, int ox, int oy, int size) {
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0; // 4 x 4 samples for smooth edges
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += insideStar(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, c, c - 2, c * 0.42);
            if (!hits) continue;
            double shade = 0.8 + 0.2 * (1 - double(y) / size);
            // Alpha is the share of the 16 samples inside the outline, so 8 hits give 0.5.
            b.setPixel(ox + x, oy + y, argb(hits / 16.0, shade, 0.82 * shade, 0.15));
        }
}

void buttonArt(Bitmap& b, int ox, int oy, int w, int h, bool down) {
    const double rad = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance inside a rounded rectangle.
            double qx = std::max(std::fabs(x + 0.5 - w / 2.0) - (w / 2.0 - rad), 0.0);
            // Both offsets are 0 in the middle, where `edge` stays at 24; they grow only within 24
            // pixels of a side. At the top middle of a 100 pixel high button qy is 23.5, so edge
            // is 0.5: full coverage, but inside the dark rim.
            double qy = std::max(std::fabs(y + 0.5 - h / 2.0) - (h / 2.0 - rad), 0.0);
            double edge = rad - std::hypot(qx, qy);
            double a = cover(edge);
            if (a <= 0) continue;
            double t = double(y) / h;
            double r, g, bl;
            if (down) {
                r = 0.15 + 0.1 * t, g = 0.55 + 0.2 * t, bl = 0.25 + 0.1 * t;
            } else {
                r = 0.95 - 0.25 * t, g = 0.45 - 0.15 * t, bl = 0.2 - 0.1 * t;
            }
            double rim = edge < 4 ? 0.7 : 1.0; // darker border
            b.setPixel(ox + x, oy + y, argb(a, r * rim, g * rim, bl * rim));
        }
}

const uint32_t kBallColors[5] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA};
const char* const kBallNames[5] = {"ball_red", "ball_green", "ball_blue", "ball_yellow", "ball_purple"};

} // namespace

// The cells must fit the bitmap: eight spin frames fill the width of 512, and the lower button
// ends at row 392 of 400.
Bitmap SampleScene::makeAtlasBitmap() {
    Bitmap b(kAtlasW, kAtlasH, 0);
    for (int i = 0; i < 5; ++i) shadedBall(b, i * 64, 0, 64, kBallColors[i]);
    for (int i = 0; i < 8; ++i) spinFrame(b, i * 64, 64, 64, i, 8);
    star(b, 0, 128, 64);
    buttonArt(b, 0, 192, 300, 100, false);
    buttonArt(b, 0, 292, 300, 100, true);
    return b;
}

std::string SampleScene::atlasDescription() {
    std::string x = "<TextureAtlas imagePath=\"sample_atlas.png\">\n";
    auto sub = [&](const std::string& name, int px, int py, int w, int h) {
        x += "  <SubTexture name=\"" + name + "\" x=\"" + std::to_string(px) + "\" y=\"" + std::to_string(py) +
             "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>\n";
    };
    for (int i = 0; i < 5; ++i) sub(kBallNames[i], i * 64, 0, 64, 64);
    for (int i = 0; i < 8; ++i) sub("spin_0" + std::to_string(i), i * 64, 64, 64, 64);
    sub("star", 0, 128, 64, 64);
    sub("button_up", 0, 192, 300, 100);
    sub("button_down", 0, 292, 300, 100);
    return x + "</TextureAtlas>\n";
}

std::shared_ptr<SampleScene> SampleScene::create(DisplayKit* kit) {
    std::shared_ptr<SampleScene> s(new SampleScene());
    s->kit_ = kit;
    // build() takes weak_from_this(), which is empty until a shared_ptr owns the scene; called
    // from the constructor, it would leave the button and the star's tween with dead references.
    s->build();
    if (kit) {
        std::weak_ptr<SampleScene> weak = s;
        // The listener holds only a weak reference, so it does not keep the scene alive and does
        // nothing once the scene is gone.
        kit->addEventListener(DisplayKit::CONTEXT3D_CREATE, [weak](Event&) {
            if (auto self = weak.lock()) self->restoreTextures();
        });
    }
    return s;
}

SampleScene::~SampleScene() {
    // Covers a scene that is released without dispose().
    if (clip_) Juggler::main().remove(clip_.get());
}

void SampleScene::build() {
    atlas_ = std::make_shared<TextureAtlas>(Texture::fromBitmap(makeAtlasBitmap()), atlasDescription(), "sample atlas");

    addChild(std::make_shared<Quad>(640, 960, 0x123A55));
    auto ground = std::make_shared<Quad>(640, 240, 0x1E5E3A);
    ground->setY(720);
    addChild(ground);

    auto title = std::make_shared<TextField>(600, 110, "Pondaro", "Tiki-Island", 80, 0xFFE066, true);
    title->setX(20);
    title->setY(36);
    title->setFilters({std::make_shared<GlowFilter>(0xFF7A00, 1.0, 16, 16, 2, 3)});
    addChild(title);

    auto subtitle = std::make_shared<TextField>(600, 40, "display kit sample", "Verdana", 26, 0xFFFFFF);
    subtitle->setX(20);
    subtitle->setY(146);
    subtitle->setFilters({std::make_shared<DropShadowFilter>(3, 45, 0x000000, 0.8, 4, 4, 1, 2)});
    addChild(subtitle);

    for (int i = 0; i < 5; ++i) {
        auto ball = std::make_shared<Image>(atlas_->getTexture(kBallNames[i]));
        // The pivot is the middle of the 64 x 64 cell, so x and y place the ball's centre. The
        // centres run from 120 to 520, evenly about the middle of the 640 wide backdrop.
        ball->setPivotX(32);
        ball->setPivotY(32);
        ball->setScaleX(1.2f);
        ball->setScaleY(1.2f);
        ball->setX(120.0f + i * 100.0f);
        ball->setY(262);
        addChild(ball);
    }

    auto para = std::make_shared<TextField>(
        560, 96, "Text wraps inside its box, lines are aligned on their own and the picture is cached.", "Arial", 22,
        0xD0E8FF);
    para->setHAlign(HAlign::Left);
    para->setVAlign(VAlign::Top);
    para->setX(40);
    para->setY(320);
    addChild(para);

    // Eight frames at 10 per second make one turn last 0.8 seconds.
    clip_ = std::make_shared<MovieClip>(atlas_->getTextures("spin_"), 10);
    clip_->setPivotX(32);
    clip_->setPivotY(32);
    clip_->setScaleX(2.5f);
    clip_->setScaleY(2.5f);
    clip_->setX(320);
    clip_->setY(520);
    addChild(clip_);
    Juggler::main().add(clip_);

    star_ = std::make_shared<Image>(atlas_->getTexture("star"));
    star_->setPivotX(32);
    star_->setPivotY(32);
    star_->setX(80);
    star_->setY(660);
    addChild(star_);
    tweenStar(true);

    button_ = std::make_shared<Sprite>();
    button_->setName("button");
    buttonImage_ = std::make_shared<Image>(atlas_->getTexture("button_up"));
    button_->addChild(buttonImage_);
    label_ = std::make_shared<TextField>(300, 100, "Tap me", "Arial Rounded MT Bold", 36, 0xFFFFFF);
    label_->setFilters({std::make_shared<DropShadowFilter>(2, 90, 0x000000, 0.6, 2, 2, 1, 1)});
    // The label is as large as the button art and lies over it, so it is taken out of touch
    // handling to let touches land on the art.
    label_->setTouchable(false);
    button_->addChild(label_);
    button_->setX(170);
    button_->setY(780);
    addChild(button_);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    button_->addEventListener(TouchEvent::TOUCH, [this, weak](Event& e) {
        // The lambda uses a plain `this`; the locked pointer shows that the scene still exists and
        // keeps it alive until the handler returns.
        auto self = weak.lock();
        TouchEvent* te = TouchEvent::from(e);
        if (!self || !te) return;
        const Touch* t = te->getTouch(button_.get(), TouchPhase::Ended);
        // A tap counts when it ends over the button.
        if (t && button_->getBounds(nullptr).contains(t->globalX, t->globalY)) onTap();
    });
}

// Each finished tween starts the opposite one, so the star rolls between x = 80 and x = 560 for as
// long as the scene lives, one full turn each way. The targets are absolute, so errors do not add
// up over the passes.
void SampleScene::tweenStar(bool right) {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    auto tw = std::make_shared<Tween>(star_, 2.0, Transitions::easeInOutQuad);
    tw->animate("x", right ? 560 : 80).animate("rotation", right ? 2 * kPi : 0);
    tw->onComplete([this, weak, right] {
        if (weak.lock() && !isDisposed()) tweenStar(!right);
    });
    Tweener::main().add(tw);
}

// Odd taps show the pressed art and yellow text, even taps the normal art and white text. The
// first reads "Tapped!", the second "Tapped 2x".
void SampleScene::onTap() {
    ++taps_;
    bool odd = taps_ % 2 == 1;
    buttonImage_->setTexture(atlas_->getTexture(odd ? "button_down" : "button_up"));
    label_->setText(taps_ == 1 ? "Tapped!" : "Tapped " + std::to_string(taps_) + "x");
    label_->setColor(odd ? 0xFFE066 : 0xFFFFFF);
}

void SampleScene::restoreTextures() {
    if (atlas_ && atlas_->texture()) atlas_->texture()->refill(makeAtlasBitmap());
}

// The order matters: the clip and the star leave the shared Juggler and Tweener first, so neither
// is animated after disposal, and the atlas goes last because the children's images use its
// textures.
void SampleScene::dispose() {
    if (isDisposed()) return;
    if (clip_) Juggler::main().remove(clip_.get());
    if (star_) Tweener::main().killTweensOf(star_.get());
    Sprite::dispose();
    if (atlas_) atlas_->dispose();
}

} // namespace platform
