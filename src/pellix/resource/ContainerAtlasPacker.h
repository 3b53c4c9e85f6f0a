#pragma once
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace pellix {

// Lays named pictures out on atlas pages of at most maxSide x maxSide pixels, using maximal free
// rectangles with the best short-side fit (no trimming). Pictures of one group (drawn together:
// one menu, one animation) share pages of their own, so a screen holds the pages of what it
// shows and little else; each page is then made as small as its pictures allow, of any size.
class ContainerAtlasPacker {
public:
    static constexpr int MAX_SIDE = 2048;

    struct Picture {
        std::string name;
        platform::Bitmap bitmap;
        // Pictures of one group share pages; groups come out in the order of their numbers.
        int group = 0;
    };
    struct Region {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Page {
        platform::Bitmap bitmap;
        std::vector<Region> regions; // by name
        // The atlas description of the page, in the display kit's texture-atlas form.
        std::string atlasXml(const std::string& imagePath) const;
    };

    // How a page's sides are chosen: as small as the pictures allow, or rounded up to powers of
    // two (for a picture file shown whole, whose look must not change with the packing).
    enum class Sides { Tight, PowerOfTwo };

    explicit ContainerAtlasPacker(int maxSide = MAX_SIDE, int padding = 1, Sides sides = Sides::Tight);

    // False (error set) when a picture is empty or larger than a page, or two pictures share
    // a name. Pages come out in order; every picture is on exactly one page.
    bool pack(std::vector<Picture> pictures, std::vector<Page>& pages, std::string* error) const;

private:
    int maxSide_;
    int padding_;
    Sides sides_;
};

} // namespace pellix
