#pragma once
#include <cstdint>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

// Where a decoder writes a picture, so that its pixels go straight to where they are kept (a
// bitmap, a texture's memory, a band that is uploaded and reused) instead of through a copy of
// the whole picture. Pixels are 0xAARRGGBB words, straight alpha, rows top to bottom.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    // The picture's size, before any row. False refuses it (error set).
    virtual bool begin(int width, int height, std::string* error) = 0;
    // Room for rows from y on: row y's first pixel, the pixels from one row to the next
    // (`stride`), and how many rows fit (`count`, at least 1, at most the rows left).
    virtual uint32_t* rows(int y, int& stride, int& count) = 0;
    // Rows [y, y + count) are written.
    virtual void written(int /*y*/, int /*count*/) {}
};

// Into a bitmap of the picture's size, made by begin().
class BitmapSink : public PixelSink {
public:
    explicit BitmapSink(Bitmap& out) : out_(out) {}
    bool begin(int width, int height, std::string* error) override;
    uint32_t* rows(int y, int& stride, int& count) override;

private:
    Bitmap& out_;
};

// Keeps one rectangle of the picture (clipped to it) in `out`; the rows outside pass through a
// band of its own. For reading a few texels of a large picture.
class CropSink : public PixelSink {
public:
    CropSink(Bitmap& out, int x, int y, int width, int height);
    bool begin(int width, int height, std::string* error) override;
    uint32_t* rows(int y, int& stride, int& count) override;
    void written(int y, int count) override;

private:
    Bitmap& out_;
    int x_, y_, w_, h_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    static constexpr int kBandRows = 16;
    Bitmap band_;
};

} // namespace platform
