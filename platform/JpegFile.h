#ifndef MORVALETH_PLATFORM_JPEGFILE_H
#define MORVALETH_PLATFORM_JPEGFILE_H

#include "platform/PictureFile.h"

/// Decodes a JPEG of the sides its header gives from its source into its rows' places, opaque; false, without a word
/// to the standard error, where the file is damaged, ends early, has more scans than a JPEG may have or colours other
/// than grey or YCbCr/RGB, or memory lacks.
bool DecodeJpeg(TPictureSource& source, int width, int height, TPictureRows& rows);

#endif
