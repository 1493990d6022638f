#ifndef MORVALETH_MEDIA_PICTURETEXTURE_H
#define MORVALETH_MEDIA_PICTURETEXTURE_H

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TPictureFile;

namespace gcn
{
class Image;
class OpenGLImage;
}

/// A new image of the sides whose texture (its sides rounded up to powers of two) holds texels of the format given,
/// yet to be written: the texture's memory is taken only as they are. Null when OpenGL refuses it, with its error.
gcn::OpenGLImage* NewEmptyTexture(int width, int height, GLint internalFormat, GLenum format, std::string& error);

/// A new image of the sides whose texture holds colour: transparent black beyond filledWidth x filledHeight, the
/// rest to be given by FillTexture. Null when OpenGL refuses it, with its error.
gcn::OpenGLImage* NewColourTexture(int width, int height, int filledWidth, int filledHeight, std::string& error);

/// Writes rows of packed pixels (red in the low byte), stride words apart, into a colour texture at (x, y), opaque
/// magenta made transparent as every image of the game takes it; transparent black where pixels is null.
void FillTexture(const gcn::OpenGLImage& texture, int x, int y, int columns, int rows, const std::uint32_t* pixels,
	std::size_t stride);

/// Decodes an opened picture into an image that holds the pixels of its texture-to-be (opaque magenta and the
/// pixels a key makes transparent become transparent black, as does the texture beyond the picture), made once the
/// first row is decoded; not yet a texture. Null for a damaged picture or when memory lacks.
std::unique_ptr<gcn::Image> DecodeTextureImage(TPictureFile& file);

#endif
