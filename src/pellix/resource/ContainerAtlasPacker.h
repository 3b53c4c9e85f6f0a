#pragma once
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace pellix {

// Lays named pictures out on atlas pages of at most maxSide x maxSide pixels (power-of-two
// sides, no trimming), using maximal free rectangles with the best short-side fit.
class ContainerAtlasPacker {
public:
    static constexpr int MAX_SIDE = 2048;

    struct Picture {
        std::string name;
        platform::Bitmap bitmap;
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

    explicit ContainerAtlasPacker(int maxSide = MAX_SIDE, int padding = 1);

    // False (error set) when a picture is empty or larger than a page, or two pictures share
    // a name. Pages come out in order; every picture is on exactly one page.
    bool pack(std::vector<Picture> pictures, std::vector<Page>& pages, std::string* error) const;

private:
    int maxSide_;
    int padding_;
};

} // namespace pellix
