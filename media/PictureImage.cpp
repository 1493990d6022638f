#include "media/PictureImage.h"

#include <SDL/SDL.h>
#include <GL/gl.h>
#include <guichan/exception.hpp>
#include <guichan/opengl/openglimage.hpp>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The window icon's sides.
const int IconSide = 32;
// A packed colour's alpha.
const std::uint32_t AlphaMask = 0xFF000000;

// Decodes a picture file within the limits; false when it is refused.
bool DecodeFile(const std::string& path, const TPictureLimits& limits, TPicturePixels& pixels)
{
	TPictureFile file;
	return file.Open(path, limits) && file.Decode(pixels);
}
}

TPictureLimits TextureLimits()
{
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	TPictureLimits limits = SURFACE_PICTURE_LIMITS;
	if (largest > 0) {
		limits.widest = std::min(limits.widest, int(largest));
		limits.tallest = std::min(limits.tallest, int(largest));
	}
	return limits;
}

std::unique_ptr<gcn::Image> ImageOfPixels(TPicturePixels& pixels)
{
	const std::size_t count = std::size_t(pixels.width) * pixels.height;
	if (pixels.keyed)
		for (std::size_t i = 0; i < count; ++i)
			if ((pixels.words[i] & AlphaMask) == 0)
				pixels.words[i] = 0;
	try {
		return std::unique_ptr<gcn::Image>(
			new gcn::OpenGLImage(pixels.words.get(), pixels.width, pixels.height, false));
	} catch (const std::bad_alloc&) {
		return nullptr;
	}
}

gcn::Image* TPictureImageLoader::load(const std::string& filename, bool convertToDisplayFormat)
{
	TPicturePixels pixels;
	if (!DecodeFile(filename, TextureLimits(), pixels))
		throw GCN_EXCEPTION("Unable to load image file: " + filename);
	std::unique_ptr<gcn::Image> image = ImageOfPixels(pixels);
	if (!image)
		throw GCN_EXCEPTION("Not enough memory to load: " + filename);
	if (convertToDisplayFormat)
		image->convertToDisplayFormat();
	return image.release();
}

SDL_Surface* LoadPictureSurface(const std::string& path, const TPictureLimits& limits)
{
	TPicturePixels pixels;
	if (!DecodeFile(path, limits, pixels))
		return nullptr;
	SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, pixels.width, pixels.height, 32, 0x000000FF,
		0x0000FF00, 0x00FF0000, AlphaMask);
	if (!surface)
		return nullptr;
	const std::size_t rowBytes = std::size_t(pixels.width) * 4;
	for (int y = 0; y < pixels.height; ++y)
		std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch,
			&pixels.words[std::size_t(y) * pixels.width], rowBytes);
	return surface;
}

SDL_Surface* LoadWindowIcon(const std::string& path)
{
	SDL_Surface* icon = LoadPictureSurface(path, TPictureLimits{IconSide, IconSide});
	if (icon && (icon->w != IconSide || icon->h != IconSide)) {
		SDL_FreeSurface(icon);
		return nullptr;
	}
	return icon;
}
