#pragma once
#include <string>

#include "Svg.h"
#include "platform/display/Bitmap.h"

namespace content {

// The framework's bitmaps hold 0xAARRGGBB words; the renderer hands out RGBA bytes.
platform::Bitmap toBitmap(const Rgba& image);

// Reads a whole text file; throws std::runtime_error naming it.
std::string readText(const std::string& path);

// Writes a file whole or not at all; throws std::runtime_error naming it.
void writeOutput(const std::string& path, const std::string& bytes);
void writePng(const std::string& path, const platform::Bitmap& bitmap);

} // namespace content
