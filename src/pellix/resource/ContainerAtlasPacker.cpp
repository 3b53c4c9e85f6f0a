/*
 * Checks the pictures, sorts them by group and size, and puts neighbouring small groups under one
 * group number. Each group then fills bins of its own, and binPictures records which picture went
 * where. Each bin becomes a page: its pictures are laid out again at a range of widths, and the
 * layout with the least used area is kept. Pixels and regions are written last, once the page
 * sizes are known. The stages share indexes into the sorted vector, so nothing may reorder it
 * after the sort.
 */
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
    // The comparisons are strict, so rectangles that only share an edge do not overlap: {0,0,4,4}
    // and {4,0,4,4} may lie side by side.
    bool overlaps(const Rect& o) const { return o.x < x + w && o.x + o.w > x && o.y < y + h && o.y + o.h > y; }
};

// One page being filled: the maximal free rectangles left.
class Bin {
public:
    explicit Bin(int side) : Bin(side, side) {}
    Bin(int w, int h) { free_.push_back({0, 0, w, h}); }

    // Keeps the free rectangle with the least slack on its tighter side; ties go to the smaller
    // slack on the other side, then to the upper, then to the left one. A 4 x 3 picture in a free
    // 5 x 9 leaves 1 and 6, which beats a free 6 x 5 leaving 2 and 2. On false out is left as it
    // was. Nothing is reserved until place() is called.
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

    // Cuts the used rectangle out of every free one it overlaps, leaving up to four full-length
    // strips. Placing 4 x 3 at the corner of a free 10 x 10 leaves {4,0,6,10} and {0,3,10,7}. The
    // strips may overlap each other, so each is as large as it can be; space is still not given
    // out twice, because a later placement cuts all the strips it overlaps.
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
                // Two equal rectangles contain each other, so a plain containment test would drop
                // both and lose the space; j < i keeps the first of them.
                if (next[j].contains(next[i]) && (!next[i].contains(next[j]) || j < i)) inside = true;
            }
            if (!inside) free_.push_back(next[i]);
        }
    }

private:
    std::vector<Rect> free_;
};

// 5 gives 8, 8 gives 8, and anything up to 1 gives 1. The sides passed here are at most 2048, far
// from overflowing p.
int powerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

// Settings out of range are pulled into range, not refused: maxSide into 1 to MAX_SIDE, a negative
// padding to 0.
ContainerAtlasPacker::ContainerAtlasPacker(int maxSide, int padding, Sides sides)
    : maxSide_(std::clamp(maxSide, 1, MAX_SIDE)), padding_(std::max(0, padding)), sides_(sides) {}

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

// The pictures come by value because they are sorted and regrouped here. The refusals are all in
// the first loop, so a false return leaves pages empty, without half-packed pages.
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
                         std::to_string(p.bitmap.height) + ", larger than a page of " + std::to_string(maxSide_) +
                         " x " + std::to_string(maxSide_);
            return false;
        }
        // Names must differ across all groups, not just within one. This also lets the name settle
        // the last tie in the sort below.
        if (!names.insert(p.name).second) {
            if (error) *error = "two pictures are named \"" + p.name + "\"";
            return false;
        }
    }
    // Group by group, big pictures first within one, so the small ones fill the gaps; names keep
    // the order fixed.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        if (a.group != b.group) return a.group < b.group;
        int ma = std::max(a.bitmap.width, a.bitmap.height), mb = std::max(b.bitmap.width, b.bitmap.height);
        if (ma != mb) return ma > mb;
        int aa = a.bitmap.width * a.bitmap.height, ab = b.bitmap.width * b.bitmap.height;
        if (aa != ab) return aa > ab;
        return a.name < b.name;
    });

    // Small groups that follow each other share pages, up to a sixteenth of a page together: a
    // page per button would be many pages to little purpose.
    {
        // With maxSide 2048 the limit is 262144 pixels, padding included. Of three groups in a row
        // with 100000 each, the first two join at 200000; the third would make 300000, so it
        // starts a new run.
        const int64_t small = int64_t(maxSide_) * maxSide_ / 16;
        int64_t runArea = 0;
        int runGroup = 0;
        bool inRun = false;
        for (size_t begin = 0; begin < pictures.size();) {
            size_t end = begin;
            int64_t area = 0;
            while (end < pictures.size() && pictures[end].group == pictures[begin].group) {
                area += int64_t(pictures[end].bitmap.width + padding_) * (pictures[end].bitmap.height + padding_);
                ++end;
            }
            if (area <= small && inRun && runArea + area <= small) {
                // The run's first number is the lowest in it, so the vector stays ordered by group
                // and each group stays in one piece, which the loop that fills the bins relies on.
                for (size_t i = begin; i < end; ++i) pictures[i].group = runGroup;
                runArea += area;
            } else {
                inRun = area <= small;
                runArea = area;
                runGroup = pictures[begin].group;
            }
            begin = end;
        }
    }

    // The padding goes to the right and below each picture; a bin is one padding larger than its
    // page so a picture may still touch the page's far edges.
    struct Spot {
        size_t bin;
        Rect rect;
    };
    std::vector<Spot> spots(pictures.size());
    std::vector<std::vector<size_t>> binPictures;
    for (size_t begin = 0; begin < pictures.size();) {
        size_t end = begin;
        while (end < pictures.size() && pictures[end].group == pictures[begin].group) ++end;
        // This group's pages, filled in turn.
        const size_t firstBin = binPictures.size();
        std::vector<Bin> bins;
        for (size_t i = begin; i < end; ++i) {
            const int w = pictures[i].bitmap.width + padding_, h = pictures[i].bitmap.height + padding_;
            bool placed = false;
            // Earlier bins are tried first, so a small picture can still fill a gap in a page that
            // turned a bigger one away.
            for (size_t b = 0; b < bins.size() && !placed; ++b) {
                Rect r{INT_MAX, INT_MAX, 0, 0};
                if (bins[b].find(w, h, r)) {
                    bins[b].place(r);
                    binPictures[firstBin + b].push_back(i);
                    placed = true;
                }
            }
            if (!placed) {
                bins.emplace_back(maxSide_ + padding_);
                binPictures.emplace_back();
                Rect r{INT_MAX, INT_MAX, 0, 0};
                // The result needs no check: a picture is at most maxSide each way, so with its
                // padding it fits an empty bin of maxSide + padding.
                bins.back().find(w, h, r);
                bins.back().place(r);
                binPictures.back().push_back(i);
            }
        }
        begin = end;
    }

    // Each page as small as its pictures allow: the smallest bin, over a range of widths, in which
    // the same pictures still fit.
    auto layout = [&](const std::vector<size_t>& which, int binW, int binH, std::vector<Rect>& out) {
        // Pictures go in in the order they were packed, since another order could give another
        // arrangement. out[k] belongs to which[k], and out is complete only on true.
        Bin bin(binW, binH);
        out.assign(which.size(), Rect{0, 0, 0, 0});
        for (size_t k = 0; k < which.size(); ++k) {
            const auto& b = pictures[which[k]].bitmap;
            Rect r{INT_MAX, INT_MAX, 0, 0};
            if (!bin.find(b.width + padding_, b.height + padding_, r)) return false;
            bin.place(r);
            out[k] = r;
        }
        return true;
    };
    pages.resize(binPictures.size());
    for (size_t b = 0; b < binPictures.size(); ++b) {
        const auto& which = binPictures[b];
        int64_t area = 0;
        int widest = 1, tallest = 1;
        for (size_t i : which) {
            const auto& bm = pictures[i].bitmap;
            area += int64_t(bm.width + padding_) * (bm.height + padding_);
            widest = std::max(widest, bm.width + padding_);
            tallest = std::max(tallest, bm.height + padding_);
        }
        const int full = maxSide_ + padding_;
        std::vector<Rect> best, trial;
        int64_t bestArea = INT64_MAX;
        // With full at 2049 and widest at 100 the step is 1949 / 48 = 40; a range under 96 is
        // walked pixel by pixel.
        const int step = std::max(1, (full - widest) / 48);
        for (int w = widest; w <= full; w += step) {
            // The least height at this width, by halving (fitting only gets easier as it grows).
            int lo = std::max<int>(tallest, int((area + w - 1) / w)), hi = full;
            // lo is the tallest picture or the area divided by the width, rounded up, whichever is
            // larger: area 1000 at width 300 needs at least 4 rows. A width whose w * lo already
            // reaches the best area is passed over.
            if (lo > hi || int64_t(w) * lo >= bestArea) continue;
            if (!layout(which, w, hi, trial)) continue;
            // fit holds the layout for height hi throughout the halving. A failing attempt
            // overwrites trial too, so trial cannot serve as the result.
            std::vector<Rect> fit = trial;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (layout(which, w, mid, trial)) {
                    hi = mid;
                    fit = trial;
                } else {
                    lo = mid + 1;
                }
            }
            int usedW = 1, usedH = 1;
            for (size_t k = 0; k < which.size(); ++k) {
                usedW = std::max(usedW, fit[k].x + pictures[which[k]].bitmap.width);
                usedH = std::max(usedH, fit[k].y + pictures[which[k]].bitmap.height);
            }
            if (int64_t(usedW) * usedH < bestArea) {
                bestArea = int64_t(usedW) * usedH;
                best = fit;
            }
            if (w == full) break;
            if (w + step > full) w = full - step;
        }
        int usedW = 1, usedH = 1;
        for (size_t k = 0; k < which.size(); ++k) {
            spots[which[k]] = {b, best[k]};
            usedW = std::max(usedW, best[k].x + pictures[which[k]].bitmap.width);
            usedH = std::max(usedH, best[k].y + pictures[which[k]].bitmap.height);
        }
        // Rounding only adds space to the right and below, so the places already stored in spots
        // stay valid.
        if (sides_ == Sides::PowerOfTwo) {
            usedW = powerOfTwoAtLeast(usedW);
            usedH = powerOfTwoAtLeast(usedH);
        }
        // Rounding can go past the limit, so the cap comes last: with maxSide 1000 a used width of
        // 600 becomes 1024 and then 1000.
        pages[b].bitmap = platform::Bitmap(std::min(usedW, maxSide_), std::min(usedH, maxSide_), 0);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto& s = spots[i];
        auto& page = pages[s.bin];
        const auto& src = pictures[i].bitmap;
        // Pixels lie row by row without gaps, so a row starts at y times the bitmap's own width;
        // this is why a page must have its final width before anything is copied into it.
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
