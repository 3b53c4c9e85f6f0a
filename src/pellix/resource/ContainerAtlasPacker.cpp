#include "pellix/resource/ContainerAtlasPacker.h"

#include <algorithm>
#include <climits>
#include <set>

#include <pugixml.hpp>

#include "platform/Xml.h"

namespace pellix {

namespace {

struct Rect {
    int x, y, w, h;
    bool contains(const Rect& o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
    bool overlaps(const Rect& o) const { return o.x < x + w && o.x + o.w > x && o.y < y + h && o.y + o.h > y; }
};

// One page being filled: the maximal free rectangles left.
class Bin {
public:
    explicit Bin(int side) { free_.push_back({0, 0, side, side}); }

    bool find(int w, int h, Rect& out) const {
        int bestShort = INT_MAX, bestLong = INT_MAX;
        bool found = false;
        for (const Rect& f : free_) {
            if (w > f.w || h > f.h) continue;
            int leftW = f.w - w, leftH = f.h - h;
            int s = std::min(leftW, leftH), l = std::max(leftW, leftH);
            if (s < bestShort || (s == bestShort && l < bestLong) ||
                (s == bestShort && l == bestLong && (f.y < out.y || (f.y == out.y && f.x < out.x)))) {
                bestShort = s;
                bestLong = l;
                out = {f.x, f.y, w, h};
                found = true;
            }
        }
        return found;
    }

    void place(const Rect& used) {
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            if (!f.overlaps(used)) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        // Drop rectangles that lie inside others.
        free_.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (size_t j = 0; j < next.size() && !inside; ++j) {
                if (i == j) continue;
                if (next[j].contains(next[i]) && (!next[i].contains(next[j]) || j < i)) inside = true;
            }
            if (!inside) free_.push_back(next[i]);
        }
    }

private:
    std::vector<Rect> free_;
};

int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

ContainerAtlasPacker::ContainerAtlasPacker(int maxSide, int padding)
    : maxSide_(std::clamp(maxSide, 1, MAX_SIDE)), padding_(std::max(0, padding)) {}

std::string ContainerAtlasPacker::Page::atlasXml(const std::string& imagePath) const {
    pugi::xml_document doc;
    auto root = doc.append_child("TextureAtlas");
    root.append_attribute("imagePath") = imagePath.c_str();
    for (auto& r : regions) {
        auto s = root.append_child("SubTexture");
        s.append_attribute("name") = r.name.c_str();
        s.append_attribute("x") = r.x;
        s.append_attribute("y") = r.y;
        s.append_attribute("width") = r.width;
        s.append_attribute("height") = r.height;
    }
    return platform::xml::toText(doc);
}

bool ContainerAtlasPacker::pack(std::vector<Picture> pictures, std::vector<Page>& pages, std::string* error) const {
    pages.clear();
    std::set<std::string> names;
    for (auto& p : pictures) {
        if (p.bitmap.empty()) {
            if (error) *error = "picture \"" + p.name + "\" is empty";
            return false;
        }
        if (p.bitmap.width > maxSide_ || p.bitmap.height > maxSide_) {
            if (error)
                *error = "picture \"" + p.name + "\" is " + std::to_string(p.bitmap.width) + " x " +
                         std::to_string(p.bitmap.height) + ", larger than a page of " + std::to_string(maxSide_) + " x " +
                         std::to_string(maxSide_);
            return false;
        }
        if (!names.insert(p.name).second) {
            if (error) *error = "two pictures are named \"" + p.name + "\"";
            return false;
        }
    }
    // Big pictures first, so the small ones fill the gaps; names keep the order fixed.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        int ma = std::max(a.bitmap.width, a.bitmap.height), mb = std::max(b.bitmap.width, b.bitmap.height);
        if (ma != mb) return ma > mb;
        int aa = a.bitmap.width * a.bitmap.height, ab = b.bitmap.width * b.bitmap.height;
        if (aa != ab) return aa > ab;
        return a.name < b.name;
    });

    // The padding goes to the right and below each picture; the bin is one padding larger so a
    // picture may still touch the page's far edges.
    const int binSide = maxSide_ + padding_;
    std::vector<Bin> bins;
    struct Spot {
        size_t bin;
        Rect rect;
    };
    std::vector<Spot> spots(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        int w = pictures[i].bitmap.width + padding_, h = pictures[i].bitmap.height + padding_;
        bool placed = false;
        for (size_t b = 0; b < bins.size() && !placed; ++b) {
            Rect r{INT_MAX, INT_MAX, 0, 0};
            if (bins[b].find(w, h, r)) {
                bins[b].place(r);
                spots[i] = {b, r};
                placed = true;
            }
        }
        if (!placed) {
            bins.emplace_back(binSide);
            Rect r{INT_MAX, INT_MAX, 0, 0};
            bins.back().find(w, h, r);
            bins.back().place(r);
            spots[i] = {bins.size() - 1, r};
        }
    }

    pages.resize(bins.size());
    std::vector<int> usedW(bins.size(), 1), usedH(bins.size(), 1);
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto& s = spots[i];
        usedW[s.bin] = std::max(usedW[s.bin], s.rect.x + pictures[i].bitmap.width);
        usedH[s.bin] = std::max(usedH[s.bin], s.rect.y + pictures[i].bitmap.height);
    }
    for (size_t b = 0; b < bins.size(); ++b)
        pages[b].bitmap = platform::Bitmap(std::min(powerOfTwoAtLeast(usedW[b]), maxSide_),
                                           std::min(powerOfTwoAtLeast(usedH[b]), maxSide_), 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto& s = spots[i];
        auto& page = pages[s.bin];
        const auto& src = pictures[i].bitmap;
        for (int y = 0; y < src.height; ++y)
            std::copy_n(src.pixels.begin() + size_t(y) * src.width, src.width,
                        page.bitmap.pixels.begin() + size_t(s.rect.y + y) * page.bitmap.width + s.rect.x);
        page.regions.push_back({pictures[i].name, s.rect.x, s.rect.y, src.width, src.height});
    }
    for (auto& p : pages)
        std::sort(p.regions.begin(), p.regions.end(), [](const Region& a, const Region& b) { return a.name < b.name; });
    return true;
}

} // namespace pellix
