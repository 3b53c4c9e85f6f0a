#pragma once

namespace platform {

// Installs SDL2_image as BitmapIO's codec: JPEG, GIF, BMP and WebP reading and PNG writing (PNG
// is read by BitmapIO itself). Programs that write pictures or read those formats call it at
// start-up; calling it again changes nothing.
void installSdlImage();

} // namespace platform
