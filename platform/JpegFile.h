#ifndef MORVALETH_PLATFORM_JPEGFILE_H
#define MORVALETH_PLATFORM_JPEGFILE_H

#include "platform/PictureFile.h"

/// Decodes a JPEG of the sides its header gives from its source, handing on each row, opaque; false, without a word
/// to the standard error, where the file is damaged, ends early or has colours other than grey or YCbCr/RGB.
bool DecodeJpeg(TPictureSource& source, int width, int height, const TPictureRowSink& takeRow);

#endif
