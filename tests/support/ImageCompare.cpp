/*
 * Decides whether a picture the game drew matches a stored one. looksLikeStored() loads the shot,
 * rewrites the stored picture first if asked to, then passes both to compareImages() and holds the
 * overall mean and the worst square against the tolerance. The sizes must agree, except that a
 * stored picture of half the size is compared with the shot after halfSize(). Exceptions from
 * loading or saving become failed assertions that carry their text.
 */
#include "support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Alpha sits in the top byte and the three colour channels below it. A change of 30 in a single
// colour channel counts as 10, while an alpha change of 40 alongside it makes the result 40.
double pixelDifference(uint32_t a, uint32_t b) {
    auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    double colour = (std::abs(channel(a, 16) - channel(b, 16)) + std::abs(channel(a, 8) - channel(b, 8)) +
                     std::abs(channel(a, 0) - channel(b, 0))) /
                    3.0;
    double alpha = std::abs(channel(a, 24) - channel(b, 24));
    return std::max(colour, alpha);
}

bool updateWanted() {
    const char* v = std::getenv("PONDARO_UPDATE_REFERENCE");
    return v && std::strcmp(v, "1") == 0;
}

} // namespace

std::string ImageDiff::describe() const {
    std::ostringstream s;
    // For unequal sizes no difference was ever computed, so the text stops at the sizes.
    if (!sameSize) {
        s << "sizes differ: got " << gotWidth << "x" << gotHeight << ", stored " << wantWidth << "x" << wantHeight;
        return s.str();
    }
    s << std::fixed << std::setprecision(2) << "mean difference " << mean << ", worst " << patch << "x" << patch
      << " patch at (" << patchX << "," << patchY << ")-(" << patchX + patch << "," << patchY + patch << ") differs by "
      << worstPatch;
    return s.str();
}

ImageDiff compareImages(const platform::Bitmap& got, const platform::Bitmap& want, int patch) {
    ImageDiff d;
    d.patch = std::max(1, patch);
    d.gotWidth = got.width;
    d.gotHeight = got.height;
    d.wantWidth = want.width;
    d.wantHeight = want.height;
    d.sameSize = got.width == want.width && got.height == want.height;
    // Empty pictures have to stop here too, since the mean below divides by the pixel count.
    if (!d.sameSize || got.empty()) return d;
    const int w = got.width, h = got.height;
    // Summed-area table of the per-pixel differences: every square's sum in four look-ups.
    std::vector<double> sums(size_t(w + 1) * size_t(h + 1), 0.0);
    // Entry (x, y) is the sum of all pixels left of x and above y. The table is one wider and one
    // higher than the picture, so row 0 and column 0 stay zero and squares at the border need no
    // special case.
    auto at = [&](int x, int y) -> double& { return sums[size_t(y) * size_t(w + 1) + size_t(x)]; };
    double total = 0;
    for (int y = 0; y < h; ++y) {
        double row = 0;
        for (int x = 0; x < w; ++x) {
            double p = pixelDifference(got.pixels[size_t(y) * w + x], want.pixels[size_t(y) * w + x]);
            row += p;
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
        total += row;
    }
    d.mean = total / (double(w) * h);
    // The square shrinks to fit a small picture: 10x200 with patch 16 gives side 10. The result is
    // stored back so that describe() names the square really used.
    const int side = std::min({d.patch, w, h});
    d.patch = side;
    // Side 16 steps by 4. A side below 4 would give 0 and the loops would never move on, hence the
    // minimum of 1.
    const int step = std::max(1, side / 4);
    auto consider = [&](int x, int y) {
        // Subtracting the strip to the left and the strip above removes their shared corner twice,
        // so it is added back once.
        double s = at(x + side, y + side) - at(x, y + side) - at(x + side, y) + at(x, y);
        double m = s / (double(side) * side);
        // Only a strictly larger mean replaces the worst, so among equals the first found stays,
        // and identical pictures keep the patch at (0,0).
        if (m > d.worstPatch) {
            d.worstPatch = m;
            d.patchX = x;
            d.patchY = y;
        }
    };
    // The position is clamped so that the last square always touches the border. For width 50,
    // side 16 and step 4, x runs 0, 4, ... 32 and then 34 instead of 36, where the inner break
    // ends the row.
    for (int y = 0;; y = std::min(y + step, h - side)) {
        for (int x = 0;; x = std::min(x + step, w - side)) {
            consider(x, y);
            if (x == w - side) break;
        }
        if (y == h - side) break;
    }
    return d;
}

platform::Bitmap halfSize(const platform::Bitmap& picture) {
    platform::Bitmap out(picture.width / 2, picture.height / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint32_t px[4] = {picture.pixel(2 * x, 2 * y), picture.pixel(2 * x + 1, 2 * y),
                              picture.pixel(2 * x, 2 * y + 1), picture.pixel(2 * x + 1, 2 * y + 1)};
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                unsigned sum = 0;
                for (uint32_t p : px) sum += (p >> shift) & 0xFF;
                // Adding 2 rounds to the nearest value: a sum of 5 gives 1, a sum of 6 gives 2.
                // The largest sum, 1020, gives 255, so a channel never spills into its neighbour.
                result |= uint32_t((sum + 2) / 4) << shift;
            }
            out.setPixel(x, y, result);
        }
    return out;
}

::testing::AssertionResult looksLikeStored(const fs::path& shot, const fs::path& stored, Tolerance tolerance,
                                           Stored as) {
    platform::Bitmap got;
    try {
        got = platform::BitmapIO::load(shot.string());
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "the shot cannot be read: " << e.what();
    }
    // The code goes on after rewriting, so the new file is read back and compared like any other.
    if (updateWanted()) {
        try {
            // A bare file name has no parent folder, and there is nothing to create for it.
            if (stored.has_parent_path()) fs::create_directories(stored.parent_path());
            platform::BitmapIO::savePNG(as == Stored::HalfSize ? halfSize(got) : got, stored.string());
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << "cannot rewrite " << stored << ": " << e.what();
        }
    }
    if (!fs::exists(stored))
        return ::testing::AssertionFailure()
               << "no stored picture " << stored << " (run with PONDARO_UPDATE_REFERENCE=1 and look at the picture)";
    platform::Bitmap want;
    try {
        want = platform::BitmapIO::load(stored.string());
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "the stored picture cannot be read: " << e.what();
    }
    // The sizes found in the files decide here, not `as`: a 1280x720 shot is halved for a 640x360
    // picture. The last condition leaves out width 0, whose half is also 0.
    if (want.width == got.width / 2 && want.height == got.height / 2 && want.width != got.width) got = halfSize(got);
    ImageDiff d = compareImages(got, want);
    if (d.sameSize && d.mean <= tolerance.mean && d.worstPatch <= tolerance.worstPatch)
        return ::testing::AssertionSuccess() << shot << " looks like " << stored << " (" << d.describe() << ")";
    return ::testing::AssertionFailure()
           << shot << " differs from " << stored << ": " << d.describe() << " (allowed: mean " << tolerance.mean
           << ", patch " << tolerance.worstPatch
           << "; a look changed on purpose: run with PONDARO_UPDATE_REFERENCE=1 and look at the pictures)";
}

} // namespace testsupport
