#include "media/PictureTexture.h"

#include "gui/GlQuad.h"
#include "platform/PictureFile.h"

#include <guichan/opengl/openglimage.hpp>

#include <algorithm>
#include <new>
#include <vector>

namespace
{
// A packed colour's alpha.
const std::uint32_t AlphaMask = 0xFF000000;
// Opaque magenta, which every image of the game shows transparent.
const std::uint32_t OpaqueMagenta = 0xFFFF00FF;
// Texels are written a band of rows at a time, each band at most this large.
const std::size_t BandBytes = std::size_t(1) << 20;
// Errors OpenGL may have kept from earlier calls are cleared, up to this many, before a texture is made.
const int StaleErrors = 16;

int PowerOfTwoAbove(int side)
{
	int power = 1;
	while (power < side)
		power *= 2;
	return power;
}

std::string GlErrorName(GLenum error)
{
	switch (error) {
	case GL_INVALID_ENUM:
		return "GL_INVALID_ENUM";
	case GL_INVALID_VALUE:
		return "GL_INVALID_VALUE";
	case GL_INVALID_OPERATION:
		return "GL_INVALID_OPERATION";
	case GL_OUT_OF_MEMORY:
		return "GL_OUT_OF_MEMORY";
	default:
		return "error " + std::to_string(error);
	}
}

// Copies a row into a band, opaque magenta made transparent; transparent black for no row.
void CopyRow(const std::uint32_t* row, int columns, std::uint32_t* to)
{
	if (!row) {
		std::fill(to, to + columns, 0);
		return;
	}
	for (int x = 0; x < columns; ++x)
		to[x] = row[x] == OpaqueMagenta ? 0 : row[x];
}

// An image decoded into the pixels it holds until it becomes a texture: rows of the texture's width, the picture's
// at their start, made once the picture's first row is decoded.
class TTextureImage : public gcn::OpenGLImage, public TPictureRows
{
public:
	TTextureImage(int width, int height) : gcn::OpenGLImage(GLuint(0), width, height, true) {}

	std::uint32_t* Row(int y) override
	{
		if (!mPixels)
			mPixels = new (std::nothrow) unsigned int[std::size_t(mTextureWidth) * mTextureHeight];
		return mPixels ? &mPixels[std::size_t(y) * mTextureWidth] : nullptr;
	}

	bool RowDone(int y) override
	{
		unsigned int* row = &mPixels[std::size_t(y) * mTextureWidth];
		for (int x = 0; x < mWidth; ++x)
			if ((keyed && (row[x] & AlphaMask) == 0) || row[x] == OpaqueMagenta)
				row[x] = 0;
		std::fill(row + mWidth, row + mTextureWidth, 0);
		if (y == mHeight - 1)
			std::fill(row + mTextureWidth, mPixels + std::size_t(mTextureWidth) * mTextureHeight, 0);
		return true;
	}
};
}

gcn::OpenGLImage* NewEmptyTexture(int width, int height, GLint internalFormat, GLenum format, std::string& error)
{
	for (int i = 0; i < StaleErrors && glGetError() != GL_NO_ERROR; ++i) {
	}
	GlQuadBatch().NoteNewTexture();
	GLuint texture = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, PowerOfTwoAbove(width), PowerOfTwoAbove(height), 0, format,
		GL_UNSIGNED_BYTE, nullptr);
	const GLenum refused = glGetError();
	if (refused != GL_NO_ERROR) {
		glDeleteTextures(1, &texture);
		error = GlErrorName(refused);
		return nullptr;
	}
	try {
		return new gcn::OpenGLImage(texture, width, height, true);
	} catch (const std::bad_alloc&) {
		glDeleteTextures(1, &texture);
		error = "no memory";
		return nullptr;
	}
}

gcn::OpenGLImage* NewColourTexture(int width, int height, int filledWidth, int filledHeight, std::string& error)
{
	gcn::OpenGLImage* image = NewEmptyTexture(width, height, 4, GL_RGBA, error);
	if (!image)
		return nullptr;
	const int textureWidth = image->getTextureWidth();
	FillTexture(*image, filledWidth, 0, textureWidth - filledWidth, filledHeight, nullptr, 0);
	FillTexture(*image, 0, filledHeight, textureWidth, image->getTextureHeight() - filledHeight, nullptr, 0);
	return image;
}

void FillTexture(const gcn::OpenGLImage& texture, int x, int y, int columns, int rows, const std::uint32_t* pixels,
	std::size_t stride)
{
	if (columns <= 0 || rows <= 0)
		return;
	const int bandRows = std::min(rows, std::max(1, int(BandBytes / (sizeof(std::uint32_t) * columns))));
	std::vector<std::uint32_t> band(std::size_t(columns) * bandRows);
	glBindTexture(GL_TEXTURE_2D, texture.getTextureHandle());
	for (int top = 0; top < rows; top += bandRows) {
		const int count = std::min(bandRows, rows - top);
		for (int r = 0; r < count; ++r)
			CopyRow(pixels ? pixels + std::size_t(top + r) * stride : nullptr, columns, &band[std::size_t(r) * columns]);
		glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + top, columns, count, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
	}
}

std::unique_ptr<gcn::Image> DecodeTextureImage(TPictureFile& file)
{
	try {
		std::unique_ptr<TTextureImage> image(new TTextureImage(file.Width(), file.Height()));
		if (file.Decode(*image))
			return std::unique_ptr<gcn::Image>(image.release());
	} catch (const std::bad_alloc&) {
	}
	return nullptr;
}
