/*
 * Reads and decodes a picture file anew on each request and passes its pixels to the caller's
 * sink, holding on to nothing but the path and the expected size. A wrapper sink compares the size
 * in begin() and forwards the other calls untouched, so a picture of another size is refused
 * before the caller's sink hears of it.
 */
#include "platform/display/PictureSource.h"

#include "platform/display/BitmapIO.h"
#include "platform/display/PixelSink.h"

namespace platform {

namespace {

// Passes everything on once the size is the one expected.
class SizeCheck : public PixelSink {
public:
    SizeCheck(PixelSink& inner, int width, int height) : inner_(inner), width_(width), height_(height) {}
    bool begin(int width, int height, std::string* error) override {
        if (width != width_ || height != height_) {
            if (error)
                *error = "the picture is now " + std::to_string(width) + " x " + std::to_string(height) + ", it was " +
                         std::to_string(width_) + " x " + std::to_string(height_);
            return false;
        }
        return inner_.begin(width, height, error);
    }
    uint32_t* rows(int y, int& stride, int& count) override { return inner_.rows(y, stride, count); }
    void written(int y, int count) override { inner_.written(y, count); }

private:
    PixelSink& inner_;
    int width_, height_;
};

} // namespace

PictureSource::PictureSource(std::string path, int width, int height)
    : path_(std::move(path)), width_(width), height_(height) {}

// An ImageError turns into false with its text in `why`; other exceptions reach the caller.
bool PictureSource::decode(PixelSink& sink, std::string* why) const {
    try {
        SizeCheck checked(sink, width_, height_);
        BitmapIO::decodeInto(BitmapIO::readFile(path_), path_, checked);
        return true;
    } catch (const ImageError& e) {
        if (why) *why = e.what();
        return false;
    }
}

} // namespace platform
