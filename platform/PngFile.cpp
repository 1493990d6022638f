#include "platform/PngFile.h"

#include "platform/FileSystem.h"

#include <png.h>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// libpng reports errors by long jump; this keeps the jump away from objects with destructors.
bool WriteRows(std::FILE* file, int width, int height, int bytesPerPixel, const std::uint8_t* pixels)
{
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (!png)
		return false;
	png_infop info = png_create_info_struct(png);
	if (!info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}
	png_init_io(png, file);
	// The pictures written are flat colour (glyph sheets, screenshots): without row filters they come out
	// smaller and read back twice as fast, which the glyph sheets do at every start.
	png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
	// Long runs of one colour compress nearly as well at zlib's fastest level, at a fraction of the time
	// that a first start spends writing its glyph sheets.
	png_set_compression_level(png, 1);
	png_set_IHDR(png, info, width, height, 8,
		bytesPerPixel == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < height; ++y)
		png_write_row(png, const_cast<png_bytep>(pixels + std::size_t(y) * width * bytesPerPixel));
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	return true;
}

// libpng's messages: an error stops the reading where the file is damaged, and nothing is printed, since a
// damaged file would otherwise fill the standard error with a warning a row.
void StopReading(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp)
{
}

// Takes the bytes libpng asks for from the picture's source: a file that ends before them ends the reading.
void ReadFromSource(png_structp png, png_bytep to, png_size_t count)
{
	TPictureSource* source = static_cast<TPictureSource*>(png_get_io_ptr(png));
	if (source->Read(to, count) != count)
		png_error(png, "file ends");
}

// Chunks that change nothing of the pixels the game takes; they are skipped unread, as chunks of no known kind are.
const png_byte IgnoredChunks[] =
	"bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
const int ChunkNameBytes = 5;

// True when a palette's transparency is a key: one entry wholly transparent, every other opaque.
bool IsPaletteKey(png_structp png, png_infop info)
{
	png_bytep alpha = nullptr;
	int entries = 0;
	png_get_tRNS(png, info, &alpha, &entries, nullptr);
	int clear = 0;
	for (int i = 0; i < entries; ++i) {
		if (alpha[i] != 0 && alpha[i] != 255)
			return false;
		clear += alpha[i] == 0;
	}
	return clear == 1;
}

// Asks libpng for 8-bit red, green and blue, and alpha where the file has any, whatever the file holds (16-bit
// samples cut to their high byte, grey and palette expanded, a transparent colour or palette entries made alpha);
// an interlaced picture without alpha gets opaque alpha too, so that its rows are decoded in their places as
// words. True when the transparency is a key.
bool RequestRgba8(png_structp png, png_infop info, bool interlaced)
{
	const png_byte type = png_get_color_type(png, info);
	const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
	bool keyed = false;
	if (transparent) {
		keyed = type != PNG_COLOR_TYPE_PALETTE || IsPaletteKey(png, info);
		png_set_tRNS_to_alpha(png);
	}
	if (type == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(png);
	if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
		png_set_expand_gray_1_2_4_to_8(png);
		png_set_gray_to_rgb(png);
	}
	if (interlaced && !transparent && (type & PNG_COLOR_MASK_ALPHA) == 0)
		png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
	png_set_strip_16(png);
	png_read_update_info(png, info);
	return keyed;
}

// Red, green and blue bytes as opaque words (red in the low byte) at words.
void OpaqueWords(const std::uint8_t* rgb, int width, std::uint32_t* words)
{
	// A pixel's three bytes and the next pixel's first are read as one word, whose high byte becomes opaque alpha.
	for (int x = 0; x + 1 < width; ++x, rgb += 3) {
		std::uint32_t word;
		std::memcpy(&word, rgb, sizeof word);
		words[x] = word | 0xFF000000u;
	}
	words[width - 1] = rgb[0] | (std::uint32_t(rgb[1]) << 8) | (std::uint32_t(rgb[2]) << 16) | 0xFF000000u;
}

// What the rows of a picture are decoded with: their places, and a row of bytes for opaque rows of three bytes a
// pixel, which are made words in their places.
struct TPngRows
{
	TPictureRows& rows;
	TRowPlaces places;
	std::vector<std::uint8_t> rgb;
};

// Reads the row libpng is at into its place. An interlaced picture is read every row in every pass, as libpng
// counts them (a pass too narrow to hold a pixel is skipped); a row outside the pass is read into nothing.
bool ReadRow(png_structp png, int y, bool interlaced, TPngRows& reading)
{
	if (interlaced) {
		y = int(png_get_current_row_number(png));
		const int pass = png_get_current_pass_number(png);
		if (pass >= 7 || !PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
			png_read_row(png, nullptr, nullptr);
			return true;
		}
	}
	if (!reading.rgb.empty()) {
		png_read_row(png, reading.rgb.data(), nullptr);
		std::uint32_t* place = reading.places.Place(y);
		if (place)
			OpaqueWords(reading.rgb.data(), int(reading.rgb.size() / 3), place);
		return place && reading.places.Decoded(y);
	}
	std::uint32_t* place = reading.places.Place(y);
	if (place)
		png_read_row(png, reinterpret_cast<png_bytep>(place), nullptr);
	return place && reading.places.Decoded(y);
}

// Reads every row into its place and tells each once whole; false where the file is damaged, its sides are not
// those given, memory lacks or a row is refused.
// libpng reports by a long jump, which this keeps away from objects with destructors: they belong to the caller.
bool ReadRows(png_structp png, png_infop info, int width, int height, TPngRows& reading)
{
	if (setjmp(png_jmpbuf(png)))
		return false;
	png_set_user_limits(png, PICTURE_LIMITS.widest, PICTURE_LIMITS.tallest);
	png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, sizeof IgnoredChunks / ChunkNameBytes);
	// Every chunk's CRC is still checked, which covers the compressed data; the second checksum over the inflated
	// bytes costs a tenth of the reading time and adds nothing to it.
	png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
	png_read_info(png, info);
	if (int(png_get_image_width(png, info)) != width || int(png_get_image_height(png, info)) != height)
		return false;
	// An interlaced file fills each row over several passes, in its place; any other is read a row at a time.
	const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
	const int passes = png_set_interlace_handling(png);
	reading.rows.keyed = RequestRgba8(png, info, interlaced);
	const int channels = png_get_channels(png, info);
	if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != std::size_t(width) * channels)
		return false;
	if (channels == 3)
		reading.rgb.resize(std::size_t(width) * 3);
	for (int pass = 0; pass < passes; ++pass)
		for (int y = 0; y < height; ++y)
			if (!ReadRow(png, y, interlaced, reading) || (pass == passes - 1 && !reading.rows.RowDone(y)))
				return false;
	// What follows the last row (text, time, the end chunk) changes nothing of the picture and is not read.
	return true;
}
}

bool DecodePng(TPictureSource& source, int width, int height, TPictureRows& rows)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopReading, IgnoreWarning);
	if (!png)
		return false;
	png_infop info = png_create_info_struct(png);
	bool read = false;
	if (info) {
		png_set_read_fn(png, &source, ReadFromSource);
		try {
			TPngRows reading = {rows, TRowPlaces(rows, width), {}};
			read = ReadRows(png, info, width, height, reading);
		} catch (const std::bad_alloc&) {
		}
	}
	png_destroy_read_struct(&png, &info, nullptr);
	return read;
}

bool WritePng(const std::string& path, int width, int height, int bytesPerPixel, const std::uint8_t* pixels)
{
	if (width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
		return false;
	std::FILE* file = CreateNewFile(path);
	if (!file)
		return false;
	const bool written = WriteRows(file, width, height, bytesPerPixel, pixels);
	if (std::fclose(file) == 0 && written)
		return true;
	// A picture cut short (a full disk) is removed: it would read as damaged.
	RemoveFile(path);
	return false;
}
