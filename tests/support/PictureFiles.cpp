#include "support/PictureFiles.h"

#include <png.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace
{
// ---- Writing PNGs into memory through libpng

void AppendToString(png_structp png, png_bytep data, png_size_t length)
{
	static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp)
{
}

int Channels(int colourType)
{
	switch (colourType) {
	case PNG_COLOR_TYPE_RGB:
		return 3;
	case PNG_COLOR_TYPE_GRAY_ALPHA:
		return 2;
	case PNG_COLOR_TYPE_RGB_ALPHA:
		return 4;
	default:
		return 1;
	}
}

// The packed rows of the layout: a pattern of the seed, every sample within the bit depth.
std::vector<std::vector<png_byte>> PatternRows(const TPngLayout& layout, unsigned seed)
{
	const int samples = layout.width * Channels(layout.colourType);
	const std::size_t rowBytes = (std::size_t(samples) * layout.bitDepth + 7) / 8;
	const unsigned top = std::min(layout.colourType == PNG_COLOR_TYPE_PALETTE ? 3u : 255u,
		(1u << std::min(layout.bitDepth, 8)) - 1);
	std::vector<std::vector<png_byte>> rows(layout.height, std::vector<png_byte>(rowBytes, 0));
	for (int y = 0; y < layout.height; ++y)
		for (int s = 0; s < samples; ++s) {
			const unsigned value = (s * 7 + y * 13 + seed * 31) % (top + 1);
			if (layout.bitDepth == 16) {
				rows[y][2 * s] = png_byte(value);
				rows[y][2 * s + 1] = png_byte(value * 3);
			} else {
				const std::size_t bit = std::size_t(s) * layout.bitDepth;
				rows[y][bit / 8] |= png_byte(value << (8 - layout.bitDepth - bit % 8));
			}
		}
	return rows;
}

void WriteHeaderChunks(png_structp png, png_infop info, const TPngLayout& layout)
{
	png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
		layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	static png_color palette[4] = {{255, 0, 255}, {10, 20, 30}, {200, 100, 50}, {0, 255, 0}};
	if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
		png_set_PLTE(png, info, palette, std::min(4, 1 << layout.bitDepth));
	static png_byte alphas[1] = {0};
	png_color_16 key = {};
	if (layout.transparent && layout.colourType == PNG_COLOR_TYPE_PALETTE)
		png_set_tRNS(png, info, alphas, 1, nullptr);
	else if (layout.transparent)
		png_set_tRNS(png, info, nullptr, 0, &key);
	static char key0[] = "Comment";
	static char text0[] = "made by a test";
	png_text text = {};
	text.compression = PNG_TEXT_COMPRESSION_NONE;
	text.key = key0;
	text.text = text0;
	if (layout.text)
		png_set_text(png, info, &text, 1);
}

void WritePngRows(const TPngLayout& layout, unsigned seed, std::string& bytes)
{
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	std::vector<std::vector<png_byte>> rows = PatternRows(layout, seed);
	std::vector<png_bytep> pointers;
	for (std::vector<png_byte>& row : rows)
		pointers.push_back(row.data());
	if (setjmp(png_jmpbuf(png)))
		std::abort();
	png_set_write_fn(png, &bytes, AppendToString, FlushNothing);
	WriteHeaderChunks(png, info, layout);
	png_write_info(png, info);
	png_write_image(png, pointers.data());
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
}

// ---- Writing JPEGs into memory through libjpeg

/// A sample of a JPEG's input: the sample's index in its row, and the row.
typedef std::function<JSAMPLE(std::size_t i, JDIMENSION y)> TJpegPattern;
/// Whatever is set on the writer beyond libjpeg's defaults.
typedef std::function<void(j_compress_ptr info)> TJpegSettings;

std::string CompressJpeg(int width, int height, bool grey, const TJpegPattern& pattern, const TJpegSettings& settings)
{
	jpeg_compress_struct info;
	jpeg_error_mgr errors;
	info.err = jpeg_std_error(&errors);
	jpeg_create_compress(&info);
	unsigned char* buffer = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&info, &buffer, &size);
	info.image_width = width;
	info.image_height = height;
	info.input_components = grey ? 1 : 3;
	info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&info);
	settings(&info);
	jpeg_start_compress(&info, TRUE);
	std::vector<JSAMPLE> row(std::size_t(width) * info.input_components);
	while (info.next_scanline < info.image_height) {
		for (std::size_t i = 0; i < row.size(); ++i)
			row[i] = pattern(i, info.next_scanline);
		JSAMPROW pointer = row.data();
		jpeg_write_scanlines(&info, &pointer, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	std::string bytes(reinterpret_cast<const char*>(buffer), size);
	std::free(buffer);
	return bytes;
}

/// Stripes of the seed, that change at every sample.
TJpegPattern StripePattern(unsigned seed)
{
	return [seed](std::size_t i, JDIMENSION y) { return JSAMPLE((i * 5 + y * 9 + seed * 17) & 255); };
}

/// A gradient from corner to corner, each component a little brighter than the one before: next to nothing is
/// left of its blocks once their DC coefficient is known.
TJpegPattern SmoothPattern(int width, int height, bool grey)
{
	const std::size_t components = grey ? 1 : 3;
	const std::size_t span = std::size_t(width) + height;
	return [components, span](std::size_t i, JDIMENSION y) {
		return JSAMPLE((i / components + y) * 200 / span + i % components * 20);
	};
}

void KeepDefaults(j_compress_ptr)
{
}

/// A scan of one component over the coefficients first to last, of the bits from its successive approximation's
/// high (0 for a first scan) to low.
jpeg_scan_info Scan(int component, int first, int last, int high, int low)
{
	jpeg_scan_info scan = {};
	scan.comps_in_scan = 1;
	scan.component_index[0] = component;
	scan.Ss = first;
	scan.Se = last;
	scan.Ah = high;
	scan.Al = low;
	return scan;
}

/// The lowest bit of a coefficient's first scan that libjpeg writes for 8-bit samples: a coefficient takes this
/// many refinements at the most.
const int LOWEST_FIRST_BIT = 10;
const int LAST_COEFFICIENT = 63;

/// A progressive script of the count of scans where the format allows it: a DC scan for each component, then AC
/// scans of one band of coefficients each, split down to one coefficient at a time as the count grows, then
/// refined by successive approximation, a bit a scan, as far as the count asks.
std::vector<jpeg_scan_info> ManyScanScript(int components, int scans)
{
	const int bands = std::clamp(scans - components, components, LAST_COEFFICIENT * components);
	const int refinements = std::clamp(scans - components - bands, 0, LOWEST_FIRST_BIT * bands);
	std::vector<jpeg_scan_info> script;
	for (int c = 0; c < components; ++c)
		script.push_back(Scan(c, 0, 0, 0, 0));
	std::vector<jpeg_scan_info> firsts;
	for (int component = 0; component < components; ++component) {
		// The component's bands take a coefficient each, but for its last, which takes the rest.
		const int count = bands / components + (component < bands % components);
		for (int band = 1; band <= count; ++band)
			firsts.push_back(Scan(component, band, band == count ? LAST_COEFFICIENT : band, 0, 0));
	}
	for (int band = 0; band < bands; ++band)
		firsts[band].Al = refinements / bands + (band < refinements % bands);
	script.insert(script.end(), firsts.begin(), firsts.end());
	for (int bit = LOWEST_FIRST_BIT - 1; bit >= 0; --bit)
		for (const jpeg_scan_info& first : firsts)
			if (first.Al > bit)
				script.push_back(Scan(first.component_index[0], first.Ss, first.Se, bit + 1, bit));
	return script;
}

/// A progression as encoders that optimise their scripts write one for YCbCr: each component's DC on its own and
/// refined once, the luma's AC in three bands refined once or twice, the chroma's in two bands.
std::vector<jpeg_scan_info> OptimisedScript()
{
	return {Scan(0, 0, 0, 0, 1), Scan(1, 0, 0, 0, 1), Scan(2, 0, 0, 0, 1), Scan(0, 1, 2, 0, 1), Scan(0, 3, 5, 0, 1),
		Scan(0, 6, 63, 0, 2), Scan(1, 1, 9, 0, 0), Scan(1, 10, 63, 0, 0), Scan(2, 1, 9, 0, 0), Scan(2, 10, 63, 0, 0),
		Scan(0, 6, 63, 2, 1), Scan(0, 1, 2, 1, 0), Scan(0, 3, 5, 1, 0), Scan(0, 6, 63, 1, 0), Scan(0, 0, 0, 1, 0),
		Scan(1, 0, 0, 1, 0), Scan(2, 0, 0, 1, 0)};
}

/// Writes the script of scans; it must outlive the writing.
TJpegSettings ScriptSettings(const std::vector<jpeg_scan_info>& script)
{
	return [&script](j_compress_ptr info) {
		info->scan_info = script.data();
		info->num_scans = int(script.size());
	};
}

// ---- Bytes of files built by hand

std::string LittleEndian(unsigned value, int bytes)
{
	std::string text;
	for (int i = 0; i < bytes; ++i)
		text += char((value >> (8 * i)) & 0xFF);
	return text;
}

std::string BigEndian(unsigned value, int bytes)
{
	std::string text;
	for (int i = bytes - 1; i >= 0; --i)
		text += char((value >> (8 * i)) & 0xFF);
	return text;
}

const std::string PngSignature("\x89PNG\r\n\x1A\n", 8);

std::string Ihdr(unsigned width, unsigned height, int depth, int colourType, bool interlaced = false)
{
	return PngChunk("IHDR", BigEndian(width, 4) + BigEndian(height, 4) + char(depth) + char(colourType)
		+ std::string(2, '\0') + char(interlaced));
}

/// The sides of a pass over a picture's pixels.
struct TPassSides
{
	unsigned width;
	unsigned height;
};

/// The passes of a picture of the sides that hold pixels: the whole picture, or the seven of Adam7's interlacing.
std::vector<TPassSides> PassesOf(unsigned width, unsigned height, bool interlaced)
{
	if (!interlaced)
		return {{width, height}};
	// Each pass's first column and row, and its steps between them.
	const unsigned passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
		{0, 1, 1, 2}};
	std::vector<TPassSides> sides;
	for (const unsigned* pass : passes)
		if (width > pass[0] && height > pass[1])
			sides.push_back({(width - pass[0] + pass[2] - 1) / pass[2], (height - pass[1] + pass[3] - 1) / pass[3]});
	return sides;
}

/// The zlib stream, at its best compression, of the rows of one-bit pixels of the passes, every byte zero (the
/// filter byte of each row among them), deflated a row at a time.
std::string DeflatedZeroRows(const std::vector<TPassSides>& passes)
{
	z_stream stream = {};
	if (deflateInit(&stream, 9) != Z_OK)
		throw std::runtime_error("deflateInit failed");
	unsigned widest = 0;
	for (const TPassSides& pass : passes)
		widest = std::max(widest, pass.width);
	std::string zeros(1 + (widest + 7) / 8, '\0');
	std::string deflated;
	char buffer[65536];
	const auto deflateRow = [&](std::size_t bytes, int flush) {
		stream.next_in = reinterpret_cast<Bytef*>(&zeros[0]);
		stream.avail_in = uInt(bytes);
		do {
			stream.next_out = reinterpret_cast<Bytef*>(buffer);
			stream.avail_out = sizeof buffer;
			deflate(&stream, flush);
			deflated.append(buffer, sizeof buffer - stream.avail_out);
		} while (stream.avail_out == 0);
	};
	for (const TPassSides& pass : passes)
		for (unsigned y = 0; y < pass.height; ++y)
			deflateRow(1 + (pass.width + 7) / 8, Z_NO_FLUSH);
	deflateRow(0, Z_FINISH);
	deflateEnd(&stream);
	return deflated;
}

// A GIF of the sides with one image of the sides, its LZW data starting with the code size given.
std::string Gif(unsigned width, unsigned height, int codeSize)
{
	return "GIF89a" + LittleEndian(width, 2) + LittleEndian(height, 2) + std::string("\x80\x00\x00", 3)
		+ std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + LittleEndian(0, 4) + LittleEndian(width, 2) + LittleEndian(height, 2) + '\0' + char(codeSize)
		+ "\x02\x4C\x01" + '\0' + ";";
}

std::string Bmp(int bitCount)
{
	const std::string info = LittleEndian(40, 4) + LittleEndian(4, 4) + LittleEndian(4, 4) + LittleEndian(1, 2)
		+ LittleEndian(bitCount, 2) + LittleEndian(0, 4) + LittleEndian(64, 4) + std::string(16, '\0');
	return "BM" + LittleEndian(54 + 64, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) + info + std::string(64, '\x55');
}

std::string Pcx(int xmin, int xmax)
{
	std::string header = std::string("\x0A\x05\x01\x08", 4) + LittleEndian(xmin, 2) + LittleEndian(0, 2)
		+ LittleEndian(xmax, 2) + LittleEndian(3, 2) + LittleEndian(72, 2) + LittleEndian(72, 2);
	header += std::string(48, '\0') + '\0' + '\x01' + LittleEndian(4, 2) + LittleEndian(1, 2);
	header.resize(128, '\0');
	return header + std::string(16, '\x11');
}

std::string Tga(unsigned width, unsigned height)
{
	return std::string("\x00\x00\x02", 3) + std::string(5, '\0') + LittleEndian(0, 2) + LittleEndian(0, 2)
		+ LittleEndian(width, 2) + LittleEndian(height, 2) + "\x20\x08" + std::string(64, '\x7F');
}

std::string Tiff(unsigned width)
{
	struct TEntry
	{
		unsigned tag;
		unsigned type;
		unsigned value;
	};
	const TEntry entries[] = {{256, 4, width}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, 200},
		{277, 3, 1}, {278, 4, 1}, {279, 4, width}};
	std::string bytes = "II*" + std::string(1, '\0') + LittleEndian(8, 4) + LittleEndian(9, 2);
	for (const TEntry& entry : entries)
		bytes += LittleEndian(entry.tag, 2) + LittleEndian(entry.type, 2) + LittleEndian(1, 4) + LittleEndian(entry.value, 4);
	bytes += LittleEndian(0, 4);
	bytes.resize(200, '\0');
	return bytes + std::string(64, '\x33');
}

std::string Xpm(const char* rows)
{
	return std::string("/* XPM */\nstatic char *picture[] = {\n\"8 8 2 1\",\n\". c #FF0000\",\n\"# c #0000FF\",\n")
		+ rows + "};\n";
}

// The PNG with its first chunk of the name replaced by what change makes of it; with cut, nothing follows that.
std::string PngChanging(const std::string& png, const std::string& name,
	const std::function<std::string(const std::string& chunk)>& change, bool cut)
{
	std::string bytes = PngSignature;
	bool changed = false;
	for (const std::string& chunk : PngChunks(png)) {
		const bool named = !changed && chunk.compare(4, 4, name) == 0;
		bytes += named ? change(chunk) : chunk;
		changed = changed || named;
		if (named && cut)
			break;
	}
	return bytes;
}

// A PNG cut right after its chunks up to the one of the name.
std::string PngCutAfter(const std::string& png, const std::string& name)
{
	return PngChanging(png, name, [](const std::string& chunk) { return chunk; }, true);
}

// A PNG whose chunk of the name says it is longer than the whole file.
std::string PngWithLongChunk(const std::string& png, const std::string& name)
{
	return PngChanging(png, name,
		[](const std::string& chunk) { return BigEndian(0x7FFFFFF0, 4) + chunk.substr(4, 4 + 64); }, true);
}

// A PNG whose chunk of the name has a CRC that does not match it.
std::string PngWithBadCrc(const std::string& png, const std::string& name)
{
	return PngChanging(png, name,
		[](const std::string& chunk) { return chunk.substr(0, chunk.size() - 4) + std::string(4, '\0'); }, false);
}

// Where the first segment of one of the markers starts in a JPEG written by libjpeg, the segments before it
// stepped over; the file's size where there is none.
std::size_t JpegSegmentAt(const std::string& jpeg, std::initializer_list<int> markers)
{
	std::size_t at = 2;
	while (at + 4 <= jpeg.size()
		&& std::find(markers.begin(), markers.end(), std::uint8_t(jpeg[at + 1])) == markers.end())
		at += 2 + ((std::uint8_t(jpeg[at + 2]) << 8) | std::uint8_t(jpeg[at + 3]));
	return std::min(at, jpeg.size());
}

const int JPEG_SCAN = 0xDA;

// Where a JPEG's first scan header ends: its entropy-coded data starts there.
std::size_t JpegScanDataAt(const std::string& jpeg)
{
	const std::size_t scan = JpegSegmentAt(jpeg, {JPEG_SCAN});
	return scan + 2 + ((std::uint8_t(jpeg[scan + 2]) << 8) | std::uint8_t(jpeg[scan + 3]));
}

// A JPEG whose frame header (baseline, progressive or arithmetic-coded) claims the sides.
std::string JpegWithSides(const std::string& jpeg, unsigned width, unsigned height)
{
	std::string bytes = jpeg;
	bytes.replace(JpegSegmentAt(bytes, {0xC0, 0xC2, 0xC9}) + 5, 4, BigEndian(height, 2) + BigEndian(width, 2));
	return bytes;
}

// A JPEG whose frame header claims the sides, cut a few bytes after its first scan header.
std::string JpegClaiming(const std::string& jpeg, unsigned width, unsigned height)
{
	return JpegWithSides(jpeg, width, height).substr(0, JpegScanDataAt(jpeg) + 16);
}

const std::size_t MEBIBYTE = std::size_t(1) << 20;
/// The most data a JPEG segment holds beside its length.
const std::size_t JPEG_SEGMENT_DATA = 65533;

// An XMP packet of at least the bytes, padded with white space to them as XMP writers leave room to edit it.
std::string XmpPacket(std::size_t bytes)
{
	const std::string head = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
		"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>\n";
	const std::string tail = "<?xpacket end=\"w\"?>";
	return head + std::string(bytes - std::min(bytes, head.size() + tail.size()), ' ') + tail;
}

// PNG chunks that change no pixel, of at least the bytes in all and at most a mebibyte of data each: XMP packets in
// iTXt chunks, every other chunk a private one.
std::string ChunksOfNoPixel(std::size_t bytes)
{
	const std::string xmpKey("XML:com.adobe.xmp\0\0\0\0\0", 22);
	std::string chunks;
	for (bool text = true; chunks.size() < bytes; text = !text) {
		const std::size_t data = std::min(MEBIBYTE, bytes - chunks.size());
		chunks += text ? PngChunk("iTXt", xmpKey + XmpPacket(data - std::min(data, xmpKey.size())))
					   : PngChunk("prVt", std::string(data, '\x5A'));
	}
	return chunks;
}

// A JPEG segment of the marker, holding the data.
std::string JpegSegment(int marker, const std::string& data)
{
	return std::string{'\xFF', char(marker)} + BigEndian(unsigned(data.size() + 2), 2) + data;
}

// JPEG segments of the largest size, of at least the bytes in all: an XMP packet in APP1 and a piece of an ICC
// profile in APP2, in turn.
std::string SegmentsOfNoPixel(std::size_t bytes)
{
	const std::size_t count = (bytes + JPEG_SEGMENT_DATA + 3) / (JPEG_SEGMENT_DATA + 4);
	const std::string xmpName("http://ns.adobe.com/xap/1.0/", 29);
	const std::string iccName("ICC_PROFILE", 12);
	std::string segments;
	for (std::size_t i = 0; i < count; ++i)
		segments += i % 2 == 0 ? JpegSegment(0xE1, xmpName + XmpPacket(JPEG_SEGMENT_DATA - xmpName.size()))
							   : JpegSegment(0xE2, iccName + char(i / 2 + 1) + char(count / 2)
									   + std::string(JPEG_SEGMENT_DATA - iccName.size() - 2, '\0'));
	return segments;
}

std::string PngClaiming(unsigned width, unsigned height)
{
	TPngLayout layout;
	const std::vector<std::string> chunks = PngChunks(PngBytes(layout));
	std::string bytes = PngSignature + Ihdr(width, height, 8, 2);
	for (std::size_t i = 1; i < chunks.size(); ++i)
		bytes += chunks[i];
	return bytes;
}
}

std::string PngBytes(const TPngLayout& layout, unsigned seed)
{
	std::string bytes;
	WritePngRows(layout, seed, bytes);
	return bytes;
}

std::string PlainPng(int width, int height, std::uint32_t rgb)
{
	std::string row(1, '\0');
	for (int x = 0; x < width; ++x)
		row += BigEndian(rgb, 3);
	std::string raw;
	for (int y = 0; y < height; ++y)
		raw += row;
	uLongf size = compressBound(raw.size());
	std::string compressed(size, '\0');
	if (compress2(reinterpret_cast<Bytef*>(&compressed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
			raw.size(), 1) != Z_OK)
		throw std::runtime_error("compress2 failed");
	compressed.resize(size);
	return PngSignature + Ihdr(width, height, 8, 2) + PngChunk("IDAT", compressed) + PngChunk("IEND", "");
}

std::string JpegBytes(int width, int height, unsigned seed, bool progressive, bool grey)
{
	return CompressJpeg(width, height, grey, StripePattern(seed),
		progressive ? TJpegSettings(jpeg_simple_progression) : KeepDefaults);
}

std::string ZeroPng(unsigned width, unsigned height, bool interlaced)
{
	return PngSignature + Ihdr(width, height, 1, 0, interlaced)
		+ PngChunk("IDAT", DeflatedZeroRows(PassesOf(width, height, interlaced))) + PngChunk("IEND", "");
}

std::string PngCutInPixels(const std::string& png, std::size_t dataBytes)
{
	return PngChanging(png, "IDAT",
		[dataBytes](const std::string& chunk) { return chunk.substr(0, 8 + std::min(dataBytes, chunk.size() - 12)); },
		true);
}

std::string PngWithChunksBeforePixels(const std::string& png, std::size_t bytes)
{
	return PngChanging(png, "IDAT", [bytes](const std::string& chunk) { return ChunksOfNoPixel(bytes) + chunk; },
		false);
}

std::string JpegWithSegmentsBeforeFrame(const std::string& jpeg, std::size_t bytes)
{
	return jpeg.substr(0, 2) + SegmentsOfNoPixel(bytes) + jpeg.substr(2);
}

std::string ManyScanJpeg(int width, int height, int scans, bool grey)
{
	const std::vector<jpeg_scan_info> script = ManyScanScript(grey ? 1 : 3, scans);
	return CompressJpeg(width, height, grey, SmoothPattern(width, height, grey), ScriptSettings(script));
}

std::string OrdinaryProgressiveJpeg(int width, int height, int variant)
{
	const std::vector<jpeg_scan_info> script = OptimisedScript();
	return CompressJpeg(width, height, false, SmoothPattern(width, height, false),
		variant == 0 ? TJpegSettings(jpeg_simple_progression) : ScriptSettings(script));
}

std::string ArithmeticJpeg(int width, int height, bool emptyScan)
{
	// An empty scan is cut from a small picture: its frame then claims the sides, and nothing of them is coded.
	if (emptyScan) {
		const std::string small = ArithmeticJpeg(16, 16, false);
		return JpegWithSides(small, width, height).substr(0, JpegScanDataAt(small)) + "\xFF\xD9";
	}
	return CompressJpeg(width, height, false, SmoothPattern(width, height, false),
		[](j_compress_ptr info) { info->arith_code = TRUE; });
}

std::vector<std::string> PngChunks(const std::string& png)
{
	std::vector<std::string> chunks;
	std::size_t at = PngSignature.size();
	while (at + 12 <= png.size()) {
		const std::size_t length = (std::size_t(std::uint8_t(png[at])) << 24) | (std::uint8_t(png[at + 1]) << 16)
			| (std::uint8_t(png[at + 2]) << 8) | std::uint8_t(png[at + 3]);
		if (at + 12 + length > png.size())
			break;
		chunks.push_back(png.substr(at, 12 + length));
		at += 12 + length;
	}
	return chunks;
}

std::string PngChunk(const std::string& name, const std::string& data)
{
	const std::string body = name + data;
	const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
	return BigEndian(unsigned(data.size()), 4) + body + BigEndian(unsigned(crc), 4);
}

std::vector<TDamagedPicture> DamagedPictures()
{
	TPngLayout palette;
	palette.colourType = 3;
	palette.transparent = true;
	palette.text = true;
	const std::string keyed = PngBytes(palette);
	const std::string jpeg = JpegBytes(64, 48);
	const std::string tiny = PngSignature + Ihdr(1, 1, 8, 3);
	return {
		{"a PNG that ends after its palette's transparency", PngCutAfter(keyed, "tRNS")},
		{"a PNG of 48 bytes that ends after a text", tiny + PngChunk("tEXt", std::string("a\0b", 3))},
		{"a PNG of 61 bytes that ends after a transparency", tiny + PngChunk("PLTE", "\x01\x02\x03")
			+ PngChunk("tRNS", std::string(1, '\0'))},
		{"a PNG that ends after its header", PngCutAfter(keyed, "IHDR")},
		{"a PNG that ends inside its pixels", keyed.substr(0, keyed.size() - 20)},
		{"a PNG whose pixel chunk runs past the end", PngWithLongChunk(keyed, "IDAT")},
		{"a PNG whose text chunk runs past the end", PngWithLongChunk(keyed, "tEXt")},
		{"a PNG whose palette runs past the end", PngWithLongChunk(keyed, "PLTE")},
		{"a PNG of width 0", PngClaiming(0, 3)},
		{"a PNG of height 0", PngClaiming(4, 0)},
		{"a PNG of width 16384", PngClaiming(16384, 1)},
		{"a PNG of width 2^31", PngClaiming(0x80000000u, 1)},
		{"a PNG that claims 16383 x 16383 in a few bytes", PngClaiming(16383, 16383)},
		{"a PNG whose header's CRC is wrong", PngWithBadCrc(keyed, "IHDR")},
		{"a PNG whose pixel chunk's CRC is wrong", PngWithBadCrc(keyed, "IDAT")},
		{"a GIF of width 0", Gif(0, 8, 2)},
		{"a GIF of height 0", Gif(8, 0, 2)},
		{"a GIF of width 16384", Gif(16384, 1, 2)},
		{"a GIF of width 40000", Gif(40000, 32, 2)},
		{"a GIF whose LZW code size is 13", Gif(8, 8, 13)},
		{"a GIF of 29 bytes that claims 16383 x 32767", Gif(16383, 32767, 2).substr(0, 29)},
		{"an XPM with fewer rows than its header says", Xpm("\"..##....\",\n")},
		{"an XPM with shorter rows than its header says", Xpm("\"..\",\n\"..\",\n\"..\",\n\"..\",\n\"..\",\n\"..\",\n\"..\",\n\"..\",\n")},
		{"a PCX whose left edge lies right of its right edge", Pcx(100, 0)},
		{"a BMP of bit count 0x8008", Bmp(0x8008)},
		{"a TGA of 82 bytes that claims 16383 x 32767", Tga(16383, 32767)},
		{"a TIFF of width 65535", Tiff(65535)},
		{"a JPEG cut inside its pixels", jpeg.substr(0, jpeg.size() / 2)},
		{"a JPEG cut after its header", jpeg.substr(0, 200)},
		{"a JPEG of height 0", jpeg.substr(0, 2) + std::string("\xFF\xC0\x00\x0B\x08\x00\x00\x00\x10\x01\x01\x11\x00", 13)
			+ jpeg.substr(2)},
		{"a JPEG that claims 65500 x 65500 in a few bytes", std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\xFF\xDC\xFF\xDC\x01\x01\x11\x00\xFF\xD9", 17)},
		{"a JPEG that claims 16000 x 16000, cut after its scan header", JpegClaiming(jpeg, 16000, 16000)},
		{"a progressive JPEG that claims 16000 x 16000, cut after its first scan header",
			JpegClaiming(JpegBytes(64, 48, 0, true), 16000, 16000)},
		{"an empty file", ""},
		{"a text file", "not a picture at all\n"},
	};
}
