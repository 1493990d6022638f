#ifndef MORVALETH_MEDIA_PICTUREIMAGE_H
#define MORVALETH_MEDIA_PICTUREIMAGE_H

#include "platform/PictureFile.h"

#include <guichan/imageloader.hpp>

#include <memory>
#include <string>

struct SDL_Surface;

namespace gcn
{
class Image;
}

/// The limits of a picture made one texture: the largest sides of any picture, and OpenGL's largest texture once a
/// context tells it.
TPictureLimits TextureLimits();

/// The toolkit's image loader: every image loaded by name, a file name being a Shift-JIS path as every path of the
/// game is, comes through the picture reader within the texture limits, decoded into the pixels of its texture; a
/// file refused throws gcn::Exception.
class TPictureImageLoader : public gcn::ImageLoader
{
public:
	gcn::Image* load(const std::string& filename, bool convertToDisplayFormat = true) override;
};

/// A 32-bit surface (red in the low byte) of a picture file within the limits; null when it is refused, or larger
/// than an SDL surface holds (2 GiB of pixels).
SDL_Surface* LoadPictureSurface(const std::string& path, const TPictureLimits& limits);

/// The window icon: a surface of the file when it holds a 32 x 32 picture, else null; a picture of another size
/// is refused by its header, undecoded.
SDL_Surface* LoadWindowIcon(const std::string& path);

#endif
