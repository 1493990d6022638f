#ifndef MORVALETH_PLATFORM_PNGFILE_H
#define MORVALETH_PLATFORM_PNGFILE_H

#include "platform/PictureFile.h"

#include <cstdint>
#include <string>

/// Writes an 8-bit RGB (3 bytes a pixel) or RGBA (4 bytes a pixel) image, top row
/// first, as a new PNG file (whatever had its name is replaced, never written through); false, with no file
/// left behind, when it cannot be written whole.
bool WritePng(const std::string& path, int width, int height, int bytesPerPixel, const std::uint8_t* pixels);

/// Decodes a PNG of the sides its header gives from its source into its rows' places; false, without a word to the
/// standard error, where the file is damaged or ends, or memory lacks.
bool DecodePng(TPictureSource& source, int width, int height, TPictureRows& rows);

#endif
