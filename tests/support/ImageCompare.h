#pragma once
// Comparing a picture the game drew with a stored one. The mean difference alone misses a lost
// label (a few hundred pixels of a big screen), so the worst small patch is measured as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display/Bitmap.h"

namespace testsupport {

// Channel units are 0..255. A pixel's difference is the mean of its colour channels' differences,
// or its alpha difference when that is larger.
struct ImageDiff {
    bool sameSize = false;
    double mean = 0;            // over the whole picture
    double worstPatch = 0;      // mean inside the worst patch x patch square
    int patchX = 0, patchY = 0; // that square's top left corner
    int patch = 16;
    int gotWidth = 0, gotHeight = 0, wantWidth = 0, wantHeight = 0;
    std::string describe() const;
};

// Squares are tried every quarter patch, so a difference on a square's edge is not split in two.
ImageDiff compareImages(const platform::Bitmap& got, const platform::Bitmap& want, int patch = 16);

struct Tolerance {
    double mean = 1.5;
    double worstPatch = 12.0;
};

// Every 2x2 block averaged into one pixel (odd last rows/columns dropped).
platform::Bitmap halfSize(const platform::Bitmap& picture);

enum class Stored { FullSize, HalfSize };

// Loads both PNGs and compares them; a stored picture of half the shot's size is compared with
// the shot halved. PONDARO_UPDATE_REFERENCE=1 rewrites the stored one from the shot first (halved
// when `as` says so), so a look changed on purpose is one run away.
::testing::AssertionResult looksLikeStored(const std::filesystem::path& shot, const std::filesystem::path& stored,
                                           Tolerance tolerance = {}, Stored as = Stored::FullSize);

} // namespace testsupport
