/*
 * Two destinations for decoded rows: one lends the rows of a full-size bitmap directly, the other
 * lends a small band and copies the wanted part out in written(). Both need begin() first, since
 * it makes the bitmaps that rows() points into.
 */
#include "platform/display/PixelSink.h"

#include <algorithm>

namespace platform {

bool BitmapSink::begin(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "the picture is " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    out_ = Bitmap(width, height);
    return true;
}

uint32_t* BitmapSink::rows(int y, int& stride, int& count) {
    stride = out_.width;
    count = out_.height - y;
    return out_.pixels.data() + size_t(y) * size_t(out_.width);
}

CropSink::CropSink(Bitmap& out, int x, int y, int width, int height)
    : out_(out), x_(x), y_(y), w_(std::max(0, width)), h_(std::max(0, height)) {}

bool CropSink::begin(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "the picture is " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    pictureWidth_ = width;
    pictureHeight_ = height;
    // The part of the rectangle that lies on the picture.
    const int x0 = std::clamp(x_, 0, width), y0 = std::clamp(y_, 0, height);
    // The far edges use the unclamped x_ and y_, so an overhang is cut off, not shifted: x_ = -5,
    // w_ = 20 gives 0 to 15.
    const int x1 = std::clamp(x_ + w_, x0, width), y1 = std::clamp(y_ + h_, y0, height);
    x_ = x0;
    y_ = y0;
    w_ = x1 - x0;
    h_ = y1 - y0;
    out_ = Bitmap(w_, h_);
    band_ = Bitmap(width, std::min(kBandRows, height));
    return true;
}

uint32_t* CropSink::rows(int y, int& stride, int& count) {
    stride = pictureWidth_;
    count = std::min(band_.height, pictureHeight_ - y);
    return band_.pixels.data();
}

void CropSink::written(int y, int count) {
    // Band row 0 holds picture row y, so y must be the one last passed to rows().
    for (int r = std::max(y, y_); r < std::min(y + count, y_ + h_); ++r)
        std::copy_n(band_.pixels.data() + size_t(r - y) * size_t(pictureWidth_) + x_, w_,
                    out_.pixels.data() + size_t(r - y_) * size_t(w_));
}

} // namespace platform
