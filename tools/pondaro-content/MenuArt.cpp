/*
 * Turns a request for a menu picture into the text of one SVG document. The entry point checks the
 * size, sets up a document with the margin for that kind and hands it to the drawing function
 * chosen by the kind's name. Drawing functions append elements to the document's body, and later
 * elements paint over earlier ones, so the order of calls decides what covers what. Gradients and
 * blurs go into a separate definitions string, and the body refers to them by id. Names missing
 * from the colour, glyph, icon or kind lists end in std::invalid_argument.
 */
#include "MenuArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

// Menu pictures, written as SVG: rounded shapes with a dark outline, light from the top left,
// a soft shadow below and a gloss on the upper half. Colours come from one jungle palette.
namespace content::menus {

namespace {

// The outline and ink of the game's palette (content/palette.xml).
const char* kOutline = "#2a1608";

// Two SVG colour strings. The struct holds bare pointers and owns nothing, so whatever is put in
// it must outlive it; the values in this code are string literals, which last for the whole run,
// and copies are therefore cheap and stay valid.
struct Pair {
    const char* light;
    const char* dark;
};

// Fill colours by style name: light at the top, dark at the bottom.
const std::map<std::string, Pair>& palette() {
    // Built on the first call and kept for the rest of the run, so lookups after that share one
    // map.
    static const std::map<std::string, Pair> p = {
        {"cream", {"#fff8e1", "#f6dc9e"}},  {"paper", {"#fffdf4", "#f1e6c8"}},  {"wood", {"#e3a85c", "#8a5220"}},
        {"leaf", {"#a6ec5c", "#2f8a2a"}},   {"green", {"#8fe25c", "#2e8a1a"}},  {"orange", {"#ffc266", "#e56f00"}},
        {"sky", {"#8edcfa", "#2b8ed6"}},    {"blue", {"#5fd4f7", "#0a7fb0"}},   {"red", {"#ff8a78", "#d2392a"}},
        {"yellow", {"#fff07a", "#f2b10c"}}, {"purple", {"#c77df0", "#6a1fa8"}}, {"pink", {"#ff8cc0", "#c2186a"}},
        {"navy", {"#6f85ff", "#1a2a9a"}},   {"grey", {"#e2e2e2", "#8f8f8f"}},   {"dark", {"#6b4a2e", "#2a1608"}},
        {"gold", {"#fff3a6", "#d9950c"}},   {"silver", {"#ffffff", "#a9b3bd"}}, {"bronze", {"#f3b887", "#a9602a"}},
        {"night", {"#3d6b4a", "#173826"}},  {"white", {"#ffffff", "#e8e8e8"}},
    };
    return p;
}

Pair colours(const std::string& style) {
    // Uses find, not operator[], so that a misspelt style raises an error naming it instead of
    // passing null colour pointers on to the string building.
    auto it = palette().find(style);
    if (it == palette().end()) throw std::invalid_argument("unknown colour style '" + style + "'");
    return it->second;
}

// Formats a coordinate with at most two decimals and no trailing zeros, to keep the document
// short: 12.50 becomes 12.5 and 3.14159 becomes 3.14.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    // The text has a decimal point at this stage, and that point stops the zero stripping. 100 is
    // printed as 100.00, shrinks to "100." and then loses the point, so its own zeros survive.
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 rounds to -0.00 and is stripped to -0, which is written as
    // plain 0.
    return s == "-0" ? "0" : s;
}

// One document: defs shared by all pictures, then the body.
class Svg {
public:
    // The width and height are those of the box alone. The margin is added on every side when the
    // document is put together, so drawing code can treat 0,0 as the box's top left corner.
    Svg(int w, int h, int margin) : w_(w), h_(h), m_(margin) {}
    // Adds a new definition on each call and returns the reference to use as a fill. The end
    // points are fractions of the filled shape's own bounds, so one definition suits any size;
    // ending at x 0.35 tilts the light slightly to the left.
    std::string gradient(const Pair& c) {
        std::string id = "g" + std::to_string(defsCount_++);
        defs_ += "<linearGradient id=\"" + id +
                 "\" x1=\"0\" y1=\"0\" x2=\"0.35\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + c.light +
                 "\"/><stop offset=\"1\" stop-color=\"" + c.dark + "\"/></linearGradient>";
        return "url(#" + id + ")";
    }
    // For round things: the centre of the light sits at 0.35, 0.3 of the shape's bounds, up and to
    // the left of the middle, which makes a disc look like a ball.
    std::string radial(const Pair& c) {
        std::string id = "g" + std::to_string(defsCount_++);
        defs_ += "<radialGradient id=\"" + id + "\" cx=\"0.35\" cy=\"0.3\" r=\"0.8\"><stop offset=\"0\" stop-color=\"" +
                 c.light + "\"/><stop offset=\"1\" stop-color=\"" + c.dark + "\"/></radialGradient>";
        return "url(#" + id + ")";
    }
    std::string blur(double sd) {
        // Blurs and gradients draw from the same counter, so ids cannot clash within a document: a
        // gradient followed by a blur gives g0 and b1.
        std::string id = "b" + std::to_string(defsCount_++);
        // The filter area reaches 30% past the shape on each side, since a blur spreads outwards
        // and would be cut off in a hard edge at the shape's bounds.
        defs_ += "<filter id=\"" + id +
                 "\" x=\"-30%\" y=\"-30%\" width=\"160%\" height=\"160%\"><feGaussianBlur stdDeviation=\"" + num(sd) +
                 "\"/></filter>";
        return "url(#" + id + ")";
    }
    // A blurred dark copy of a shape, a little below it: the soft shadow.
    void shadow(const std::string& shape, double dy = 4, double opacity = 0.35) {
        // Call this before adding the shape itself, or the shadow would be painted on top. The
        // shape passed in needs its own fill, and several elements joined in one string are
        // blurred and faded together as one group.
        body_ += "<g transform=\"translate(0," + num(dy) + ")\" filter=\"" + blur(2.5) + "\" opacity=\"" +
                 num(opacity) + "\">" + shape + "</g>";
    }
    void add(const std::string& s) { body_ += s; }
    // Shifts the viewBox by the margin instead of moving the drawing. A 100 x 50 box with a margin
    // of 8 gives a 116 x 66 picture with the viewBox "-8 -8 116 66", so strokes and shadows that
    // spill past the box still show.
    std::string text() const {
        const int m = m_;
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w_ + 2 * m) + "\" height=\"" +
               std::to_string(h_ + 2 * m) + "\" viewBox=\"" + std::to_string(-m) + " " + std::to_string(-m) + " " +
               std::to_string(w_ + 2 * m) + " " + std::to_string(h_ + 2 * m) + "\"><defs>" + defs_ + "</defs>" + body_ +
               "</svg>";
    }
    int w() const { return w_; }
    int h() const { return h_; }

private:
    // Box width, box height and margin, in whole picture units; the first two leave the margin
    // out.
    int w_, h_, m_;
    int defsCount_ = 0;
    // Kept apart because definitions can be requested halfway through drawing, yet are written
    // together ahead of the body.
    std::string defs_, body_;
};

// The attributes are inserted as written, so the caller must name a fill or "none"; SVG paints a
// shape without one black.
std::string roundRect(double x, double y, double w, double h, double r, const std::string& attrs) {
    // Limits the radius to half the shorter side, so callers may ask for too much: a 100 x 30 box
    // with radius 26 gets 15, a full half circle at each end.
    r = std::min(r, std::min(w, h) / 2);
    return "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\" rx=\"" +
           num(r) + "\" " + attrs + "/>";
}
std::string circle(double cx, double cy, double r, const std::string& attrs) {
    return "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\" " + attrs + "/>";
}
std::string ellipse(double cx, double cy, double rx, double ry, const std::string& attrs) {
    return "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\" " +
           attrs + "/>";
}
std::string path(const std::string& d, const std::string& attrs) { return "<path d=\"" + d + "\" " + attrs + "/>"; }
// The fill may be a plain colour or a reference returned by gradient or radial. The stroke is
// centred on the shape's edge, so half its width falls outside the shape.
std::string fillStroke(const std::string& fill, double sw) {
    return "fill=\"" + fill + "\" stroke=\"" + kOutline + "\" stroke-width=\"" + num(sw) +
           "\" stroke-linejoin=\"round\"";
}
// One eighteenth of the size, kept between 2 and 4.5: 60 gives 3.33, 30 is raised to 2 and 90 is
// lowered to 4.5. The result is text, which the button code parses back into a number.
std::string outlineWidth(double size) { return num(std::clamp(size / 18.0, 2.0, 4.5)); }

// A rounded body with outline, shadow and gloss: panels, boxes, button faces.
void body(Svg& s, double x, double y, double w, double h, double r, const Pair& c, bool glossy, bool withShadow,
          double sw) {
    if (withShadow) s.shadow(roundRect(x, y, w, h, r, "fill=\"#000\""));
    s.add(roundRect(x, y, w, h, r, fillStroke(s.gradient(c), sw)));
    if (glossy) {
        // Places the gloss inside the outline, over a little under half of the height. For a 200 x
        // 57 body with a 3.33 outline it starts at 5.33, 4.33 and measures 189.34 by about 22.65.
        double gx = x + sw + 2, gy = y + sw + 1, gw = w - 2 * (sw + 2), gh = (h - 2 * sw) * 0.45;
        // On very small bodies the inset leaves next to nothing, or even a negative size, so the
        // gloss is dropped.
        if (gw > 4 && gh > 3)
            s.add(roundRect(gx, gy, gw, gh, std::max(2.0, r - sw - 2), "fill=\"#fff\" opacity=\"0.35\""));
    }
}

// Builds a five-pointed star from ten corners, 36 degrees apart, alternating between the outer
// radius ro and the inner radius ri.
std::string starPath(double cx, double cy, double ro, double ri) {
    std::string d;
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is straight up because y grows downwards in SVG. With
        // centre 50,54 and outer radius 46 the first point is 50,8.
        double a = -M_PI / 2 + i * M_PI / 5;
        double r = i % 2 ? ri : ro;
        d += (i ? "L" : "M") + num(cx + r * std::cos(a)) + "," + num(cy + r * std::sin(a));
    }
    return d + "Z";
}

// Icons are drawn in a 100 x 100 square, scaled into the box (kept square, centred).
using IconFn = std::function<void(Svg&, const ArtRequest&)>;

// The lit and unlit stars differ in colour alone, so one can replace the other without any shift
// in the picture.
void star(Svg& s, bool lit) {
    Pair c = lit ? colours("yellow") : colours("grey");
    s.shadow(path(starPath(50, 54, 46, 20), "fill=\"#000\""), 3);
    s.add(path(starPath(50, 54, 46, 20), fillStroke(s.gradient(c), 5)));
    // A smaller star, moved up and left of the centre, serves as the highlight.
    s.add(path(starPath(44, 42, 20, 9), "fill=\"#fff\" opacity=\"0.45\""));
}

void coin(Svg& s) {
    s.shadow(circle(50, 50, 44, "fill=\"#000\""), 3);
    s.add(circle(50, 50, 44, fillStroke(s.radial(colours("gold")), 5)));
    s.add(circle(50, 50, 31, "fill=\"none\" stroke=\"#c98a06\" stroke-width=\"4\""));
    // A leaf stamped on the coin.
    s.add(path("M50,28 C66,38 66,62 50,72 C34,62 34,38 50,28Z",
               "fill=\"#e9a80a\" stroke=\"#a86f05\" stroke-width=\"3\""));
    s.add(path("M50,32 L50,70", "stroke=\"#a86f05\" stroke-width=\"3\""));
    s.add(ellipse(36, 32, 12, 7, "fill=\"#fff\" opacity=\"0.5\""));
}

// A banknote: a green slab, an inner frame and a round seal with a curved sign, with the gloss
// added last so that it lies over the print.
void cash(Svg& s) {
    s.shadow(roundRect(6, 22, 88, 56, 10, "fill=\"#000\""), 3);
    s.add(roundRect(6, 22, 88, 56, 10, fillStroke(s.gradient(colours("green")), 5)));
    s.add(roundRect(16, 31, 68, 38, 6, "fill=\"none\" stroke=\"#2c7a1e\" stroke-width=\"3\""));
    s.add(circle(50, 50, 13, "fill=\"#c8f5a8\" stroke=\"#2c7a1e\" stroke-width=\"3\""));
    s.add(path("M45,44 C45,40 56,40 55,45 C54,50 45,49 45,54 C45,59 56,59 56,55",
               "fill=\"none\" stroke=\"#2c7a1e\" stroke-width=\"3\" stroke-linecap=\"round\""));
    s.add(roundRect(12, 26, 50, 10, 5, "fill=\"#fff\" opacity=\"0.35\""));
}

void energy(Svg& s) {
    const char* bolt = "M58,4 L18,56 L46,56 L36,96 L82,38 L54,38 L66,4Z";
    s.shadow(path(bolt, "fill=\"#000\""), 3);
    s.add(path(bolt, fillStroke(s.gradient(colours("yellow")), 5)));
    s.add(path("M56,12 L30,48 L40,48Z", "fill=\"#fff\" opacity=\"0.5\""));
}

void lock(Svg& s) {
    // The shackle is one path stroked twice, 16 wide in the outline colour and then 8 wide in
    // grey, which leaves a dark rim of 4 on each side. Both strokes must follow the same path.
    s.add(path("M30,46 L30,32 C30,8 70,8 70,32 L70,46",
               "fill=\"none\" stroke=\"" + std::string(kOutline) + "\" stroke-width=\"16\" stroke-linecap=\"round\""));
    s.add(path("M30,46 L30,32 C30,8 70,8 70,32 L70,46",
               "fill=\"none\" stroke=\"#b8bec6\" stroke-width=\"8\" stroke-linecap=\"round\""));
    s.shadow(roundRect(16, 42, 68, 52, 10, "fill=\"#000\""), 3);
    // Starts at y 42, above the shackle's ends at 46, and so hides them; the shackle has to be
    // drawn first.
    s.add(roundRect(16, 42, 68, 52, 10, fillStroke(s.gradient(colours("gold")), 5)));
    s.add(circle(50, 62, 7, "fill=\"" + std::string(kOutline) + "\""));
    s.add(path("M46,64 L44,80 L56,80 L54,64Z", "fill=\"" + std::string(kOutline) + "\""));
    s.add(roundRect(22, 47, 40, 10, 5, "fill=\"#fff\" opacity=\"0.4\""));
}

// The monkey, the game's face: round head, big ears, a light muzzle. mood: happy, sad, plain.
void monkey(Svg& s, const std::string& mood) {
    Pair fur{"#b8733a", "#6e3d17"};
    s.shadow(circle(50, 54, 38, "fill=\"#000\""), 3);
    // The ears come before the head, which then covers their inner edges.
    s.add(circle(15, 48, 14, fillStroke(s.gradient(fur), 4)));
    s.add(circle(85, 48, 14, fillStroke(s.gradient(fur), 4)));
    s.add(circle(15, 48, 7, "fill=\"#f3c89a\""));
    s.add(circle(85, 48, 7, "fill=\"#f3c89a\""));
    s.add(circle(50, 50, 38, fillStroke(s.radial(fur), 4)));
    s.add(path("M24,56 C24,34 42,34 50,44 C58,34 76,34 76,56 C76,78 24,78 24,56Z",
               "fill=\"#f6d2a6\" stroke=\"#6e3d17\" stroke-width=\"2\""));
    s.add(ellipse(40, 48, 5, 7, "fill=\"#2a170a\""));
    s.add(ellipse(60, 48, 5, 7, "fill=\"#2a170a\""));
    s.add(circle(41.5, 45.5, 1.8, "fill=\"#fff\""));
    s.add(circle(61.5, 45.5, 1.8, "fill=\"#fff\""));
    s.add(ellipse(46, 58, 2, 1.5, "fill=\"#6e3d17\""));
    s.add(ellipse(54, 58, 2, 1.5, "fill=\"#6e3d17\""));
    // Just "sad" is tested for; any other mood gets the open, filled smile and raises no error.
    if (mood == "sad")
        s.add(path("M38,72 C44,64 56,64 62,72",
                   "fill=\"none\" stroke=\"#6e3d17\" stroke-width=\"3.5\" stroke-linecap=\"round\""));
    else
        s.add(path("M36,64 C42,76 58,76 64,64 Z",
                   "fill=\"#a8322a\" stroke=\"#6e3d17\" stroke-width=\"3\" stroke-linejoin=\"round\""));
    s.add(ellipse(36, 26, 10, 6, "fill=\"#fff\" opacity=\"0.25\""));
}

void cup(Svg& s, const std::string& metal) {
    // The metal is looked up in the common palette, so any style name there works and an unknown
    // one throws.
    Pair c = colours(metal);
    s.shadow(path("M22,10 L78,10 L72,50 C68,62 32,62 28,50Z", "fill=\"#000\""), 3);
    // Each handle is stroked 9 wide in the outline colour and again 4 wide in the metal's dark
    // shade, leaving a rim of 2.5. The bowl is drawn afterwards to cover the points where the
    // handles join it.
    s.add(path("M24,18 C4,18 6,44 30,46", "fill=\"none\" stroke=\"" + std::string(kOutline) + "\" stroke-width=\"9\""));
    s.add(
        path("M76,18 C96,18 94,44 70,46", "fill=\"none\" stroke=\"" + std::string(kOutline) + "\" stroke-width=\"9\""));
    s.add(path("M24,18 C4,18 6,44 30,46", "fill=\"none\" stroke=\"" + std::string(c.dark) + "\" stroke-width=\"4\""));
    s.add(path("M76,18 C96,18 94,44 70,46", "fill=\"none\" stroke=\"" + std::string(c.dark) + "\" stroke-width=\"4\""));
    s.add(path("M22,10 L78,10 L72,50 C68,62 32,62 28,50Z", fillStroke(s.gradient(c), 4)));
    s.add(roundRect(44, 58, 12, 18, 2, fillStroke(s.gradient(c), 4)));
    s.add(roundRect(28, 76, 44, 16, 5, fillStroke(s.gradient(c), 4)));
    s.add(path(starPath(50, 32, 12, 5), "fill=\"#fff\" opacity=\"0.7\""));
    s.add(path("M30,16 L40,16 L38,42 C35,40 33,36 32,32Z", "fill=\"#fff\" opacity=\"0.4\""));
}

// The ball is lit by a radial gradient, with a large tilted highlight at the upper left and a
// faint spot of reflected light at the lower right.
void bubble(Svg& s, const std::string& colour) {
    Pair c = colours(colour);
    s.shadow(circle(50, 50, 44, "fill=\"#000\""), 3);
    s.add(circle(50, 50, 44, fillStroke(s.radial(c), 5)));
    s.add(ellipse(36, 32, 16, 10, "fill=\"#fff\" opacity=\"0.6\" transform=\"rotate(-30 36 32)\""));
    s.add(circle(68, 70, 5, "fill=\"#fff\" opacity=\"0.35\""));
}

void heart(Svg& s) {
    const char* d = "M50,90 C10,60 4,38 18,22 C30,10 46,16 50,28 C54,16 70,10 82,22 C96,38 90,60 50,90Z";
    s.shadow(path(d, "fill=\"#000\""), 3);
    s.add(path(d, fillStroke(s.gradient(colours("red")), 5)));
    s.add(ellipse(30, 30, 9, 6, "fill=\"#fff\" opacity=\"0.5\""));
}

void chest(Svg& s) {
    Pair wood = colours("wood");
    s.shadow(roundRect(8, 30, 84, 62, 8, "fill=\"#000\""), 3);
    // The lid, the body and the gold band overlap by a few units, so no gap shows between them.
    // Drawing from back to front puts the band over the seam and the lock plate over the band.
    s.add(path("M8,46 L8,36 C8,12 92,12 92,36 L92,46Z", fillStroke(s.gradient(wood), 4)));
    s.add(roundRect(8, 44, 84, 48, 6, fillStroke(s.gradient(wood), 4)));
    s.add(roundRect(8, 42, 84, 10, 2, fillStroke(s.gradient(colours("gold")), 3)));
    s.add(roundRect(42, 46, 16, 20, 3, fillStroke(s.gradient(colours("gold")), 3)));
    s.add(path(starPath(50, 24, 9, 4), "fill=\"#fff6a0\""));
}

void arrow(Svg& s, const std::string& dir) {
    const char* d = "M50,96 L10,52 L32,52 L32,6 L68,6 L68,52 L90,52Z";
    // The path points down, and positive SVG angles turn clockwise, so 90 makes it point left and
    // -90 right. Any other direction leaves it pointing down.
    double angle = dir == "up" ? 180 : dir == "left" ? 90 : dir == "right" ? -90 : 0;
    std::string t = "transform=\"rotate(" + num(angle) + " 50 50)\"";
    // Opens a group that the last add of this function closes. Everything added in between is
    // rotated about 50,50, so an early exit here would leave the document malformed.
    s.add("<g " + t + ">");
    s.shadow(path(d, "fill=\"#000\""), 3);
    s.add(path(d, fillStroke(s.gradient(colours("orange")), 5)));
    s.add(path("M38,10 L48,10 L48,50 L38,50Z", "fill=\"#fff\" opacity=\"0.4\""));
    s.add("</g>");
}

// Outlines a wheel with eight teeth in 16 steps of 22.5 degrees, alternating the full radius with
// 78% of it. A radius of 30 gives teeth at 30, gaps at 23.4 and a hub hole of radius 9.6.
void gear(Svg& s, double cx, double cy, double r, const std::string& fill, double sw) {
    std::string d;
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 8;
        double rr = i % 2 ? r * 0.78 : r;
        // Writes both ends of the step at the same radius, which gives flat tooth tops; the line
        // to the next step's first point forms the side of the tooth.
        d += (i ? "L" : "M") + num(cx + rr * std::cos(a0)) + "," + num(cy + rr * std::sin(a0)) + "L" +
             num(cx + rr * std::cos(a1)) + "," + num(cy + rr * std::sin(a1));
    }
    s.add(path(d + "Z", "fill=\"" + fill + "\" stroke=\"" + kOutline + "\" stroke-width=\"" + num(sw) +
                            "\" stroke-linejoin=\"round\""));
    s.add(circle(cx, cy, r * 0.32, "fill=\"" + std::string(kOutline) + "\""));
}

// A white glyph with a dark outline, for round buttons and badges.
void glyph(Svg& s, const std::string& name) {
    std::string w =
        "fill=\"#fff\" stroke=\"" + std::string(kOutline) + "\" stroke-width=\"5\" stroke-linejoin=\"round\"";
    if (name == "close") {
        // The cross is a single twelve-cornered outline. Two crossed bars would each bring their
        // own stroke, and dark lines would run through the middle.
        s.add(path("M30,22 L50,42 L70,22 L78,30 L58,50 L78,70 L70,78 L50,58 L30,78 L22,70 L42,50 L22,30Z", w));
    } else if (name == "help") {
        s.add(path("M34,38 C34,16 66,14 68,34 C70,48 54,50 54,62 L44,62 C44,46 58,44 58,36 C58,26 44,26 44,38Z", w));
        s.add(circle(49, 76, 7, w));
    } else if (name == "pause") {
        s.add(roundRect(28, 24, 16, 52, 4, w));
        s.add(roundRect(56, 24, 16, 52, 4, w));
    } else if (name == "back") {
        s.add(path("M20,50 L50,22 L50,38 L80,38 L80,62 L50,62 L50,78Z", w));
    } else if (name == "play") {
        s.add(path("M34,22 L78,50 L34,78Z", w));
    } else if (name == "plus") {
        s.add(path("M42,20 L58,20 L58,42 L80,42 L80,58 L58,58 L58,80 L42,80 L42,58 L20,58 L20,42 L42,42Z", w));
    } else if (name == "gear") {
        gear(s, 50, 50, 30, "#fff", 5);
    } else if (name == "info") {
        s.add(circle(50, 26, 8, w));
        s.add(roundRect(42, 40, 16, 40, 4, w));
    } else if (name == "friends") {
        s.add(circle(38, 34, 13, w));
        s.add(path("M14,80 C14,52 62,52 62,80Z", w));
        s.add(circle(66, 38, 11, w));
        s.add(path("M52,58 C62,50 88,54 88,80 L66,80", w));
    } else if (name == "slot") {
        s.add(roundRect(18, 26, 64, 50, 8, w));
        for (int i = 0; i < 3; ++i)
            s.add(roundRect(24 + i * 19, 36, 15, 30, 3, "fill=\"#ffd84a\" stroke=\"#2a1608\" stroke-width=\"3\""));
    } else {
        throw std::invalid_argument("unknown glyph '" + name + "'");
    }
}

void iconBody(Svg& s, const ArtRequest& r) {
    // An attribute that is missing or empty yields the fallback, so a request without an icon name
    // reaches the final branch and throws, while an empty mood or style simply takes its default.
    std::string k = r.attr("icon");
    if (k == "star")
        star(s, true);
    else if (k == "star_empty")
        star(s, false);
    else if (k == "coin")
        coin(s);
    else if (k == "cash")
        cash(s);
    else if (k == "energy")
        energy(s);
    else if (k == "lock")
        lock(s);
    else if (k == "monkey")
        monkey(s, r.attr("mood", "happy"));
    else if (k == "cup")
        cup(s, r.attr("style", "gold"));
    else if (k == "bubble")
        bubble(s, r.attr("style", "blue"));
    else if (k == "heart")
        heart(s);
    else if (k == "chest")
        chest(s);
    else if (k == "arrow")
        arrow(s, r.attr("dir", "down"));
    else if (k == "dot") {
        // Here the style is a switch, not a palette name: "on" gives yellow and anything else
        // grey.
        bool on = r.attr("style") == "on";
        s.add(circle(50, 50, 34, fillStroke(s.radial(on ? colours("yellow") : colours("grey")), 8)));
    } else if (k == "photo") {
        s.add(roundRect(6, 6, 88, 88, 12, fillStroke("#fffdf4", 5)));
        s.add(circle(50, 40, 16, "fill=\"#c9b99a\""));
        s.add(path("M22,86 C22,58 78,58 78,86Z", "fill=\"#c9b99a\""));
    } else if (k == "badge") {
        s.add(circle(50, 50, 44, fillStroke(s.radial(colours(r.attr("style", "red"))), 6)));
        s.add(ellipse(38, 30, 16, 9, "fill=\"#fff\" opacity=\"0.45\""));
    } else if (k == "timer") {
        s.add(circle(50, 50, 44, fillStroke(s.radial(colours("cream")), 6)));
        // The wedge is a fixed drawing of about 80 degrees, clockwise from the top; it does not
        // depend on any time value in the request.
        s.add(path("M50,50 L50,12 A38,38 0 0 1 86,44Z", "fill=\"#f07a12\" opacity=\"0.85\""));
        s.add(circle(50, 50, 44, "fill=\"none\" stroke=\"#2a1608\" stroke-width=\"6\""));
    } else if (k == "burst") {
        std::string d;
        // Steps of 15 degrees alternate between radius 48 and 30, which makes twelve rays. The
        // first point is at 98,50.
        for (int i = 0; i < 24; ++i) {
            double a = i * M_PI / 12, rr = i % 2 ? 30 : 48;
            d += (i ? "L" : "M") + num(50 + rr * std::cos(a)) + "," + num(50 + rr * std::sin(a));
        }
        s.add(path(d + "Z", "fill=\"#fff6a0\" opacity=\"0.85\""));
    } else if (k == "leaf") {
        const char* d = "M8,92 C8,40 40,8 92,8 C92,60 60,92 8,92Z";
        s.add(path(d, fillStroke(s.gradient(colours("leaf")), 4)));
        s.add(path("M12,88 C40,60 60,40 86,14", "fill=\"none\" stroke=\"#2c7a1e\" stroke-width=\"4\""));
    } else if (k == "glyph") {
        glyph(s, r.attr("glyph"));
    } else if (k == "fire") {
        s.add(path(
            "M50,96 C18,96 12,66 24,48 C30,60 36,60 38,54 C34,34 46,16 60,6 C58,26 80,36 80,62 C80,84 68,96 50,96Z",
            fillStroke(s.gradient(colours("orange")), 5)));
        s.add(path("M50,90 C36,90 32,76 40,66 C44,74 50,70 50,62 C60,70 64,78 60,86Z", "fill=\"#fff07a\""));
    } else if (k == "guide") {
        // The dots climb from 20,82 to 80,18. The orange end circle at 84,14 overlaps the last dot
        // and is therefore drawn after it.
        for (int i = 0; i < 5; ++i)
            s.add(circle(20 + i * 15, 82 - i * 16, 6, "fill=\"#fff\" stroke=\"#2a1608\" stroke-width=\"3\""));
        s.add(circle(84, 14, 10, fillStroke(s.radial(colours("orange")), 4)));
    } else if (k == "peek") {
        s.add(roundRect(14, 30, 72, 60, 8, fillStroke(s.gradient(colours("sky")), 4)));
        for (int i = 0; i < 3; ++i)
            s.add(circle(30 + i * 20, 44, 8, fillStroke(s.radial(colours(i == 1 ? "red" : "green")), 3)));
        // Reuses the whole arrow icon on top of the board; it closes its own rotated group, so
        // nothing drawn later is affected.
        arrow(s, "up");
    } else if (k == "bird") {
        s.add(path("M20,60 C30,30 60,26 74,40 L96,34 L78,50 C74,72 44,80 20,60Z",
                   fillStroke(s.gradient(colours("sky")), 4)));
        s.add(path("M40,46 C44,20 60,14 66,18 C60,30 56,40 50,50Z", fillStroke(s.gradient(colours("leaf")), 3)));
        s.add(circle(64, 42, 4, "fill=\"#2a170a\""));
    } else if (k == "bee") {
        s.add(ellipse(50, 56, 30, 22, fillStroke(s.gradient(colours("yellow")), 4)));
        s.add(path("M40,36 L40,76 M56,36 L56,76", "stroke=\"#2a1608\" stroke-width=\"7\""));
        s.add(ellipse(40, 28, 14, 10, "fill=\"#fff\" opacity=\"0.8\" stroke=\"#2a1608\" stroke-width=\"3\""));
        s.add(ellipse(62, 28, 14, 10, "fill=\"#fff\" opacity=\"0.8\" stroke=\"#2a1608\" stroke-width=\"3\""));
    } else if (k == "trap") {
        s.add(path("M10,70 C10,40 90,40 90,70Z", fillStroke(s.gradient(colours("grey")), 4)));
        for (int i = 0; i < 6; ++i)
            s.add(path("M" + num(18 + i * 13) + ",58 l6,-14 l6,14Z",
                       "fill=\"#fff\" stroke=\"#2a1608\" stroke-width=\"2\""));
        s.add(roundRect(10, 68, 80, 12, 4, fillStroke("#8f8f8f", 4)));
    } else if (k == "vine") {
        s.add(path("M20,92 C10,60 60,60 50,30 C44,14 70,8 80,10",
                   "fill=\"none\" stroke=\"#2c7a1e\" stroke-width=\"9\" stroke-linecap=\"round\""));
        s.add(path("M44,56 C60,40 76,48 70,62 C60,66 50,62 44,56Z", fillStroke(s.gradient(colours("leaf")), 3)));
    } else if (k == "spawner") {
        s.add(circle(50, 54, 36, fillStroke(s.radial(colours("purple")), 5)));
        s.add(path(starPath(50, 54, 20, 8), "fill=\"#fff\" opacity=\"0.8\""));
    } else if (k == "undo") {
        // The same double stroke as on the lock: 14 wide in dark and 7 wide in blue leave a rim of
        // 3.5, and the arrow head then covers the start of the curve.
        s.add(path("M30,40 C40,20 76,20 80,50 C84,76 52,88 34,74",
                   "fill=\"none\" stroke=\"#2a1608\" stroke-width=\"14\" stroke-linecap=\"round\""));
        s.add(path("M30,40 C40,20 76,20 80,50 C84,76 52,88 34,74",
                   "fill=\"none\" stroke=\"#8edcfa\" stroke-width=\"7\" stroke-linecap=\"round\""));
        s.add(path("M14,30 L40,22 L38,50Z", fillStroke("#8edcfa", 4)));
    } else if (k == "lever") {
        s.add(roundRect(44, 30, 12, 70, 5, fillStroke(s.gradient(colours("silver")), 4)));
        s.add(circle(50, 22, 20, fillStroke(s.radial(colours("red")), 5)));
        s.add(ellipse(44, 14, 7, 4, "fill=\"#fff\" opacity=\"0.6\""));
    } else {
        throw std::invalid_argument("unknown icon '" + k + "'");
    }
}

// Fits the 100 x 100 drawing into the box. A 60 x 40 box has a side of 40, so the group gets
// translate(10,0) and scale(0.4), and a stroke of 5 comes out 2 wide.
void icon(Svg& s, const ArtRequest& r) {
    double side = std::min(s.w(), s.h());
    // Width and height are whole numbers, so this has at most two decimals and num loses nothing
    // of it.
    double k = side / 100.0;
    s.add("<g transform=\"translate(" + num((s.w() - side) / 2) + "," + num((s.h() - side) / 2) + ") scale(" + num(k) +
          ")\">");
    iconBody(s, r);
    s.add("</g>");
}

// A wide ribbon with folded ends, for titles.
void banner(Svg& s, const ArtRequest& r) {
    Pair c = colours(r.attr("style", "red"));
    // e is the width of the folded ends, 12% of the width but at most 40; f is how far they hang
    // below the strip, 22% of the height. For 300 x 60 that makes 36 and 13.2.
    double w = s.w(), h = s.h(), e = std::min(40.0, w * 0.12), f = h * 0.22;
    std::string dark = c.dark;
    // The tail reaches 6 units past e, under the main strip, so no gap can open between them. Its
    // outer edge is notched inwards to half of e, midway down the tail.
    std::string endL = "M0," + num(f) + " L" + num(e + 6) + "," + num(f) + " L" + num(e + 6) + "," + num(h) + " L0," +
                       num(h) + " L" + num(e * 0.5) + "," + num(f + (h - f) / 2) + "Z";
    std::string endR = "M" + num(w) + "," + num(f) + " L" + num(w - e - 6) + "," + num(f) + " L" + num(w - e - 6) +
                       "," + num(h) + " L" + num(w) + "," + num(h) + " L" + num(w - e * 0.5) + "," +
                       num(f + (h - f) / 2) + "Z";
    // All three parts share one shadow group, so the places where they overlap do not turn darker,
    // as three separate shadows would.
    s.shadow(path(endL, "fill=\"#000\"") + path(endR, "fill=\"#000\"") +
             roundRect(e, 0, w - 2 * e, h - f, 8, "fill=\"#000\""));
    // The tails use the flat dark shade and are drawn before the strip, which makes them look
    // folded behind it.
    s.add(path(endL, fillStroke(dark, 3.5)));
    s.add(path(endR, fillStroke(dark, 3.5)));
    s.add(roundRect(e, 0, w - 2 * e, h - f, 8, fillStroke(s.gradient(c), 4)));
    s.add(roundRect(e + 6, 4, w - 2 * e - 12, (h - f) * 0.4, 5, "fill=\"#fff\" opacity=\"0.3\""));
}

// A full-screen backdrop: sky to jungle floor, big soft leaves at the edges.
void backdrop(Svg& s, const ArtRequest& r) {
    std::string style = r.attr("style", "jungle");
    // Styles other than "dusk" and "night" fall back to the daylight colours, without an error for
    // unknown names.
    Pair c = style == "dusk"    ? Pair{"#ffcf7a", "#3d6b4a"}
             : style == "night" ? colours("night")
                                : Pair{"#9fe3ff", "#3f9e2e"};
    double w = s.w(), h = s.h();
    s.add("<rect x=\"0\" y=\"0\" width=\"" + num(w) + "\" height=\"" + num(h) + "\" fill=\"" + s.gradient(c) + "\"/>");
    // Distant hills, then leaves from the corners; the light comes from the top left.
    s.add(path("M0," + num(h * 0.62) + " C" + num(w * 0.25) + "," + num(h * 0.52) + " " + num(w * 0.5) + "," +
                   num(h * 0.7) + " " + num(w) + "," + num(h * 0.58) + " L" + num(w) + "," + num(h) + " L0," + num(h) +
                   "Z",
               "fill=\"#2f8a35\" opacity=\"0.6\""));
    s.add(path("M0," + num(h * 0.78) + " C" + num(w * 0.3) + "," + num(h * 0.7) + " " + num(w * 0.7) + "," +
                   num(h * 0.86) + " " + num(w) + "," + num(h * 0.74) + " L" + num(w) + "," + num(h) + " L0," + num(h) +
                   "Z",
               "fill=\"#1f6b2a\" opacity=\"0.7\""));
    // The leaf's stem is at 0,0 and its tip is about 100 units to the right, so size is roughly
    // its length in picture units. The transforms apply from right to left: scaled, then turned
    // about the stem, then moved into place.
    auto leaf = [&](double x, double y, double size, double rot) {
        s.add("<g transform=\"translate(" + num(x) + "," + num(y) + ") rotate(" + num(rot) + ") scale(" +
              num(size / 100) + ")\">");
        s.add(path("M0,0 C10,-40 60,-60 100,-50 C90,-10 50,10 0,0Z",
                   "fill=\"#3f9e2e\" stroke=\"#1d5a1f\" stroke-width=\"4\""));
        s.add(path("M4,-2 C40,-20 70,-36 96,-48", "fill=\"none\" stroke=\"#1d5a1f\" stroke-width=\"3\""));
        s.add("</g>");
    };
    // The stems lie just outside the left and right edges, so the leaves seem to grow in from
    // beyond the screen. Angles near 180 turn the right-hand ones inwards, and sizes follow the
    // width.
    leaf(-10, h * 0.12, w * 0.45, 20);
    leaf(-20, h * 0.42, w * 0.38, -10);
    leaf(w + 10, h * 0.2, w * 0.42, 160);
    leaf(w + 16, h * 0.5, w * 0.36, 200);
    s.add(ellipse(w * 0.2, h * 0.06, w * 0.3, h * 0.05, "fill=\"#fff\" opacity=\"0.35\""));
}

void panel(Svg& s, const ArtRequest& r) {
    std::string style = r.attr("style", "cream");
    double w = s.w(), h = s.h();
    // The radius must be numeric text; std::stod throws on anything it cannot read as a number.
    double rad = std::stod(r.attr("radius", "26"));
    // The general gloss is turned off, because the panel draws its own, lower strip of light
    // further down.
    body(s, 0, 0, w, h, rad, colours(style), false, true, 4.5);
    if (style == "wood") {
        // Plank lines at each quarter of the height, stopping 10 short of the bottom so that none
        // falls on the edge: a height of 200 gives lines at 50, 100 and 150. The loop ends because
        // artSvg has already refused heights of 0 or less.
        for (double y = h / 4; y < h - 10; y += h / 4)
            s.add(path("M10," + num(y) + " L" + num(w - 10) + "," + num(y),
                       "stroke=\"#6e4018\" stroke-width=\"3\" opacity=\"0.6\""));
    }
    // Light from the top left: a soft lit rim along the top.
    s.add(roundRect(8, 6, w - 16, std::min(28.0, h * 0.2), std::max(4.0, rad - 8), "fill=\"#fff\" opacity=\"0.3\""));
    // The inner sheet is inset by 18 on each side, with a radius 12 smaller than the panel's so
    // that the corners look parallel: 26 outside gives 14 inside.
    if (r.attr("inner") == "1") {
        Pair c = colours("paper");
        s.add(roundRect(18, 18, w - 36, h - 36, std::max(6.0, rad - 12),
                        "fill=\"" + s.gradient(c) + "\" stroke=\"#c9a66b\" stroke-width=\"3\""));
    }
}

// An inset box: a slot, a counter window.
void box(Svg& s, const ArtRequest& r) {
    Pair c = colours(r.attr("style", "paper"));
    double w = s.w(), h = s.h(), rad = std::stod(r.attr("radius", "14"));
    s.add(roundRect(0, 0, w, h, rad, "fill=\"" + s.gradient(c) + "\" stroke=\"#8e5a2a\" stroke-width=\"3\""));
    // A faint black strip under the top edge, at most 10 high, reads as shade cast into the box
    // and makes it look sunken. For the same reason the box gets no shadow of its own.
    s.add(roundRect(3, 3, w - 6, std::min(10.0, h / 4), std::max(2.0, rad - 3), "fill=\"#000\" opacity=\"0.12\""));
}

// A button face: up or pressed, pill, round or square, with an optional glyph.
void face(Svg& s, const ArtRequest& r) {
    bool pressed = r.attr("pressed") == "1";
    std::string shape = r.attr("shape", "pill");
    Pair c = colours(r.attr("style", "green"));
    // Two equal colours make the gradient flat, so a pressed button looks unlit.
    if (pressed) c = {c.dark, c.dark};
    double w = s.w(), h = s.h();
    // An unknown shape is treated as a pill. Half the height is slightly more than the shortened
    // body allows, and roundRect cuts it down to fit.
    double rad = shape == "round" ? std::min(w, h) / 2 : shape == "square" ? 14 : h / 2;
    double dy = pressed ? 3 : 0;
    // The body is 3 shorter than the box in both states, which leaves room for the press. At a
    // height of 60 it spans 0 to 57 when up and 3 to 60 when pressed, so it moves without leaving
    // the box.
    body(s, 0, dy, w, h - 3, rad, c, !pressed, !pressed, std::stod(outlineWidth(std::min(w, h))));
    std::string g = r.attr("glyph");
    if (!g.empty()) {
        double side = std::min(w, h) * 0.6;
        // For a 200 x 60 button the glyph's side is 36. It starts at x 82 when centred or 18 when
        // placed left, and at y 10.5, or 13.5 while pressed so that it moves with the face.
        double gx = r.attr("glyphAt") == "left" ? h * 0.3 : (w - side) / 2;
        s.add("<g transform=\"translate(" + num(gx) + "," + num((h - 3 - side) / 2 + dy) + ") scale(" +
              num(side / 100) + ")\">");
        glyph(s, g);
        s.add("</g>");
    }
}

void rect(Svg& s, const ArtRequest& r) {
    // Unlike the other kinds, the colour goes into the SVG as given and is not looked up in the
    // palette, so it must be a colour that SVG understands.
    std::string fill = r.attr("color", "#000000");
    std::string op = r.attr("opacity", "1");
    double rad = std::stod(r.attr("radius", "0"));
    std::string stroke = r.attr("outline") == "1" ? " stroke=\"" + std::string(kOutline) + "\" stroke-width=\"3\"" : "";
    s.add(roundRect(0, 0, s.w(), s.h(), rad, "fill=\"" + fill + "\" opacity=\"" + op + "\"" + stroke));
}

// A meter fill or track.
void bar(Svg& s, const ArtRequest& r) {
    Pair c = colours(r.attr("style", "orange"));
    double w = s.w(), h = s.h();
    s.add(roundRect(0, 0, w, h, h / 2, fillStroke(s.gradient(c), 3)));
    // The gloss is inset by a third of the height at each end: a 100 x 24 bar gets a strip 84 wide
    // starting at 8. A bar no wider than its height has rounded ends and little else, so it goes
    // without.
    if (w > h) s.add(roundRect(h / 3, 3, w - h * 2 / 3, h * 0.35, h / 4, "fill=\"#fff\" opacity=\"0.45\""));
}

// A panel with windows cut out of it ("x,y,w,h;x,y,w,h"), framing what lies below.
void windowFrame(Svg& s, const ArtRequest& r) {
    Pair c = colours(r.attr("style", "red"));
    double w = s.w(), h = s.h();
    // The outer edge is written as a path, not a rect, because the windows have to be parts of the
    // same path in order to cut through it. Its corners are curves of 18 units.
    std::string d = "M18,0 H" + num(w - 18) + " Q" + num(w) + ",0 " + num(w) + ",18 V" + num(h - 18) + " Q" + num(w) +
                    "," + num(h) + " " + num(w - 18) + "," + num(h) + " H18 Q0," + num(h) + " 0," + num(h - 18) +
                    " V18 Q0,0 18,0Z";
    std::string holes = r.attr("holes");
    std::string rims;
    size_t start = 0;
    // An empty list skips the loop and gives a solid panel, and a semicolon at the very end is
    // accepted. An empty entry between two semicolons yields no numbers and throws.
    while (start < holes.size()) {
        size_t end = holes.find(';', start);
        std::string one = holes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        double v[4] = {0, 0, 0, 0};
        if (std::sscanf(one.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4)
            throw std::invalid_argument("window holes must be x,y,w,h lists, not '" + one + "'");
        // Appends the window as a closed part of the outline: "20,30,100,40" becomes M20,30 v40
        // h100 v-40Z. Under the even-odd rule an area inside both the panel and one window is left
        // unpainted, but where two windows overlap it would be filled again.
        d += " M" + num(v[0]) + "," + num(v[1]) + " v" + num(v[3]) + " h" + num(v[2]) + " v" + num(-v[3]) + "Z";
        // Rims are collected here and added after the panel, since its fill would otherwise cover
        // the part of each rim that lies on the frame.
        rims +=
            roundRect(v[0] - 2, v[1] - 2, v[2] + 4, v[3] + 4, 6, "fill=\"none\" stroke=\"#2a1608\" stroke-width=\"5\"");
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The shadow uses the same path and rule, so it has the windows too and does not darken
    // everything seen through them.
    s.shadow(path(d, "fill=\"#000\" fill-rule=\"evenodd\""));
    s.add(path(d, "fill=\"" + s.gradient(c) + "\" fill-rule=\"evenodd\" stroke=\"#2a1608\" stroke-width=\"4.5\""));
    s.add(rims);
    s.add(roundRect(10, 8, w - 20, 24, 10, "fill=\"#fff\" opacity=\"0.3\""));
}

} // namespace

// These names must match the branches in artSvg; a new kind needs an entry in both, or it is
// either not recognised as a picture or refused when drawn.
bool isArtKind(const std::string& kind) {
    static const std::set<std::string> kinds = {"panel", "box", "banner",   "face",   "icon",
                                                "rect",  "bar", "backdrop", "windows"};
    return kinds.count(kind) != 0;
}

// Does not check the name: an unknown kind gets the ordinary margin, and the error comes from
// artSvg. Code that places the picture must use the same value, as the document is enlarged by it
// on every side.
int artMargin(const std::string& kind) {
    return kind == "bar" || kind == "rect" || kind == "backdrop" ? 0 : kArtMargin;
}

std::string artSvg(const ArtRequest& r) {
    // Drawing code relies on this check: the icon scale and the spacing of the wood lines are
    // derived from the size and need it to be above zero.
    if (r.width <= 0 || r.height <= 0) throw std::invalid_argument(r.kind + " needs a width and a height above 0");
    Svg s(r.width, r.height, artMargin(r.kind));
    if (r.kind == "panel")
        panel(s, r);
    else if (r.kind == "box")
        box(s, r);
    else if (r.kind == "banner")
        banner(s, r);
    else if (r.kind == "face")
        face(s, r);
    else if (r.kind == "icon")
        icon(s, r);
    else if (r.kind == "rect")
        rect(s, r);
    else if (r.kind == "bar")
        bar(s, r);
    else if (r.kind == "backdrop")
        backdrop(s, r);
    else if (r.kind == "windows")
        windowFrame(s, r);
    else
        throw std::invalid_argument("unknown picture kind '" + r.kind + "'");
    // The text is assembled once, after all drawing is done, because the definitions stand before
    // the body and are complete only now. If a drawing function throws, no partial document is
    // returned.
    return s.text();
}

} // namespace content::menus
