#ifndef MORVALETH_PLATFORM_JPEGFILE_H
#define MORVALETH_PLATFORM_JPEGFILE_H

#include "platform/PictureFile.h"

/// Decodes a JPEG from its source into pixels that hold the size its header gives (their words allocated), opaque;
/// false, without a word to the standard error, where the file is damaged, ends early or has colours other than
/// grey or YCbCr/RGB.
bool DecodeJpeg(TPictureSource& source, TPicturePixels& pixels);

#endif
