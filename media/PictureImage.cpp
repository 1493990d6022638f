/*
 * Turns picture files into toolkit images and SDL surfaces within size limits. TextureLimits
 * narrows the picture limits to OpenGL's largest texture; the image loader opens files within them
 * and decodes each into a texture-to-be, throwing on any refusal. LoadPictureSurface copies
 * decoded pixels into a 32-bit surface, and LoadWindowIcon calls it with 32 x 32 limits.
 */
#include "media/PictureImage.h"

#include "media/PictureTexture.h"

#include <SDL/SDL.h>
#include <GL/gl.h>
#include <guichan/exception.hpp>
#include <guichan/image.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// The window icon's sides.
const int IconSide = 32;
// A packed colour's alpha.
const std::uint32_t AlphaMask = 0xFF000000;
// The most bytes of pixels an SDL 1.2 surface holds: it counts them, rows times pitch, in an int.
const std::uint64_t SurfaceBytes = std::uint64_t(INT_MAX);
}

TPictureLimits TextureLimits()
{
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	TPictureLimits limits = PICTURE_LIMITS;
	// A query that leaves largest at 0, as with no current context, keeps PICTURE_LIMITS as they
	// are.
	if (largest > 0) {
		limits.widest = std::min(limits.widest, int(largest));
		limits.tallest = std::min(limits.tallest, int(largest));
	}
	return limits;
}

gcn::Image* TPictureImageLoader::load(const std::string& filename, bool convertToDisplayFormat)
{
	TPictureFile file;
	std::unique_ptr<gcn::Image> image;
	// A header refused by Open and a failed decode throw the same exception.
	if (!file.Open(filename, TextureLimits()) || !(image = DecodeTextureImage(file)))
		throw GCN_EXCEPTION("Unable to load image file: " + filename);
	if (convertToDisplayFormat)
		image->convertToDisplayFormat();
	return image.release();
}

SDL_Surface* LoadPictureSurface(const std::string& path, const TPictureLimits& limits)
{
	TPictureFile file;
	TPicturePixels pixels;
	// Bytes are counted in 64 bits: 30000 x 20000 x 4 is 2.4e9, past INT_MAX, so such a picture is
	// refused undecoded.
	if (!file.Open(path, limits) || std::uint64_t(file.Width()) * file.Height() * 4 > SurfaceBytes
		|| !file.Decode(pixels))
		return nullptr;
	SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, pixels.width, pixels.height, 32, 0x000000FF,
		0x0000FF00, 0x00FF0000, AlphaMask);
	if (!surface)
		return nullptr;
	const std::size_t rowBytes = std::size_t(pixels.width) * 4;
	// Rows are copied one at a time because the surface's pitch may exceed the width times four.
	for (int y = 0; y < pixels.height; ++y)
		std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
			&pixels.words[std::size_t(y) * pixels.width], rowBytes);
	return surface;
}

SDL_Surface* LoadWindowIcon(const std::string& path)
{
	SDL_Surface* icon = LoadPictureSurface(path, TPictureLimits{IconSide, IconSide});
	// The limits only cap the sides, so a smaller picture passes Open and is freed here.
	if (icon && (icon->w != IconSide || icon->h != IconSide)) {
		SDL_FreeSurface(icon);
		return nullptr;
	}
	return icon;
}
