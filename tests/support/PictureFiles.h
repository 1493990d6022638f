#ifndef MORVALETH_TESTS_PICTUREFILES_H
#define MORVALETH_TESTS_PICTUREFILES_H

#include <cstdint>
#include <string>
#include <vector>

// Picture files made in memory: well-formed ones of every kind of PNG and JPEG, and damaged files of every kind a
// picture loader has met, byte for byte.

/// How a PNG is laid out.
struct TPngLayout
{
	int width = 4;
	int height = 3;
	/// PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
	int colourType = 2;
	int bitDepth = 8;
	bool interlaced = false;
	/// A tRNS chunk: the first palette entry, or the colour of the first pixel, transparent.
	bool transparent = false;
	/// A tEXt chunk before the pixels.
	bool text = false;
};

/// A PNG of the layout whose pixels are a pattern of the seed.
std::string PngBytes(const TPngLayout& layout, unsigned seed = 0);
/// An 8-bit RGB PNG of one colour (0xRRGGBB).
std::string PlainPng(int width, int height, std::uint32_t rgb);
/// A baseline (or progressive) JPEG of the sides, a pattern of the seed, in colour or grey.
std::string JpegBytes(int width, int height, unsigned seed = 0, bool progressive = false, bool grey = false);

/// A one-bit grey PNG of the sides whose every pixel is 0, deflated at zlib's best level a row at a time: a few tens
/// of kilobytes for the largest sides.
std::string ZeroPng(unsigned width, unsigned height, bool interlaced = false);
/// The PNG up to its first pixel chunk's length and name and the first bytes of that chunk's data, its length
/// still claiming the whole chunk.
std::string PngCutInPixels(const std::string& png, std::size_t dataBytes);
/// The PNG with chunks that change no pixel (XMP text, a private chunk, a mebibyte each at the most) of at least the
/// bytes in all right before its first pixel chunk.
std::string PngWithChunksBeforePixels(const std::string& png, std::size_t bytes);
/// The JPEG with APP1 and APP2 segments of the largest size (XMP packets, pieces of an ICC profile) of at least the
/// bytes in all right after its start marker, before its frame header.
std::string JpegWithSegmentsBeforeFrame(const std::string& jpeg, std::size_t bytes);
/// A progressive JPEG of the count of scans (where a script can have that many) of a gradient: each component's DC,
/// then its AC a coefficient at a time and refined a bit at a time.
std::string ManyScanJpeg(int width, int height, int scans, bool grey = false);
/// A progressive JPEG as ordinary encoders write one: variant 0 libjpeg's own progression, 1 an optimised script.
std::string OrdinaryProgressiveJpeg(int width, int height, int variant);
/// A baseline JPEG of a gradient coded arithmetically; with emptyScan, its scan holds no coded data at all.
std::string ArithmeticJpeg(int width, int height, bool emptyScan);

/// A file that a picture loader must refuse, never crash or wait on.
struct TDamagedPicture
{
	const char* what;
	std::string bytes;
};

/// Damaged pictures of every kind: PNGs cut after each kind of chunk or with chunk lengths past their end, sides at
/// 0 and past what a surface holds, pictures of kinds not decoded whose own decoders crash, wait or take gigabytes
/// on them, and JPEGs cut short or of no size.
std::vector<TDamagedPicture> DamagedPictures();

/// The whole chunks of a PNG, each with its length, name, data and CRC, after the signature.
std::vector<std::string> PngChunks(const std::string& png);
/// A chunk of the name and data with its length and CRC.
std::string PngChunk(const std::string& name, const std::string& data);

#endif
