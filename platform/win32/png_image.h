// Decodes an encoded image (PNG, or any format the Windows Imaging Component reads) and scales
// it to a size, as a 32-bit premultiplied top-down DIB section ready for AlphaBlend.
// Needs COM initialised on the calling thread.
#pragma once

#include <windows.h>

#include <string>

namespace kestrum::win32 {

// Null when the bytes are not an image or the size is empty. The caller deletes the bitmap.
HBITMAP decodeImageScaled(const std::string& encodedBytes, int width, int height);

}  // namespace kestrum::win32
