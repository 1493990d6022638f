#include "support/PictureFuzz.h"

#include "app/Logger.h"
#include "media/MorvalethImage.h"
#include "support/Mutations.h"
#include "support/PictureFiles.h"
#include "support/PictureWays.h"
#include "support/RunTimes.h"
#include "support/TestSupport.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace fs = boost::filesystem;

/// What one way into a picture made of the file, and the log lines it wrote.
struct TPictureLoad : TPictureTake
{
	const TPictureWay* way;
	/// The largest sides the way takes (only those, for an exact way): a picture whose header gives others is
	/// refused for its size.
	TPictureLimits limits;
	int logLines = 0;
};

/// What a round's loads cost: CPU milliseconds of the whole process, and how far its peak resident memory rose
/// above what was resident before them.
struct TRoundCost
{
	double cpuMs = 0;
	double bytes = 0;
};

/// The loads of a round, what they printed to the standard error and what they cost.
struct TPictureRound
{
	std::vector<TPictureLoad> loads;
	std::string printed;
	TRoundCost cost;
};

namespace
{
/// The store of script pictures is made afresh at every round whose number is a multiple of this.
const long SCRIPT_STORE_ROUNDS = 8;
/// One round in this many loads its seed undamaged.
const std::size_t UNDAMAGED_ROUNDS = 8;
/// One undamaged valid picture in this many has megabytes that change no pixel put before its pixels.
const std::size_t PADDED_ROUNDS = 8;
/// A round takes a costly seed once in COSTLY_ROUNDS, and a mutation is a costly one once in COSTLY_DAMAGES_ODDS: on a
/// reader whose costs follow what a picture's header claims rather than what its data holds, such rounds take seconds.
const std::size_t COSTLY_ROUNDS = 50;
const std::size_t COSTLY_DAMAGES_ODDS = 400;
const std::string PNG_SIGNATURE("\x89PNG\r\n\x1A\n", 8);
/// The most bytes a chunk repeated takes in all, when it is repeated more than once.
const std::size_t REPEATED_BYTES = std::size_t(4) << 20;
/// The most of what the loads printed that a fault quotes.
const std::size_t QUOTED_BYTES = 400;
const std::size_t MEBIBYTE = std::size_t(1) << 20;
/// Bytes the reader takes in one go before it decodes: a file longer is hashed and decoded as it is read on.
const std::size_t HEAD_BYTES = MEBIBYTE;
/// The most bytes of chunks or segments before a picture's pixels that every way takes.
const std::size_t MOST_BEFORE_PIXELS = 16 * MEBIBYTE;
/// Room left under that bound for a picture's own chunks and segments and for the last segment put before them.
const std::size_t OWN_HEAD_BYTES = 128 * 1024;
/// A round may cost this many times what a valid picture of its header's sides costs, and this much memory more.
const double COST_FACTOR = 3;
const double MEMORY_ALLOWANCE_BYTES = 100e6;
/// The calibration's baseline JPEG is a square of this side, loaded this many times.
const int CALIBRATION_SIDE = 1024;
const int CALIBRATION_ROUNDS = 3;
/// A round's own allowance of CPU: this many times the median round of a small picture, and at least this much.
const double ROUND_ALLOWANCE_FACTOR = 10;
const double LEAST_ROUND_ALLOWANCE_MS = 50;

// ---- Numbers in a file

std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at, int count)
{
	std::uint32_t value = 0;
	for (int i = 0; i < count; ++i)
		value = (value << 8) | (at + i < bytes.size() ? std::uint8_t(bytes[at + i]) : 0);
	return value;
}

/// Writes the number where the file has room for it.
void WriteBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count)
{
	for (int i = 0; i < count; ++i)
		if (at + i < bytes.size())
			bytes[at + i] = char((value >> (8 * (count - 1 - i))) & 0xFF);
}

bool IsJpeg(const std::string& bytes)
{
	return bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xD8;
}

bool IsJpegFrame(int marker)
{
	return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// ---- The parts of a file: a PNG's chunks, a JPEG's segments

/// A chunk or a segment: it spans start to end, its length field of lengthBytes (none for a JPEG marker that stands
/// alone) lies at lengthAt and its data from dataAt; a segment's marker, 0 for a chunk.
struct TPart
{
	std::size_t start;
	std::size_t end;
	std::string name;
	std::size_t lengthAt;
	int lengthBytes;
	std::size_t dataAt;
	int marker;
};

std::vector<TPart> PngParts(const std::string& png)
{
	std::vector<TPart> parts;
	std::size_t at = PNG_SIGNATURE.size();
	for (const std::string& chunk : PngChunks(png)) {
		parts.push_back({at, at + chunk.size(), chunk.substr(4, 4), at, 4, at + 8, 0});
		at += chunk.size();
	}
	return parts;
}

/// Where the next marker starts in a scan's entropy-coded data, stuffed bytes and restart markers skipped.
std::size_t NextMarker(const std::string& jpeg, std::size_t at)
{
	for (; at + 1 < jpeg.size(); ++at) {
		const int next = std::uint8_t(jpeg[at + 1]);
		if (std::uint8_t(jpeg[at]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7))
			return at;
	}
	return jpeg.size();
}

std::string MarkerName(int marker)
{
	char name[8];
	std::snprintf(name, sizeof name, "FF%02X", marker);
	return name;
}

std::vector<TPart> JpegParts(const std::string& jpeg)
{
	std::vector<TPart> parts;
	std::size_t at = 2;
	while (at + 1 < jpeg.size()) {
		const int marker = std::uint8_t(jpeg[at + 1]);
		// Fill bytes before a marker, and the entropy-coded data of a scan.
		if (std::uint8_t(jpeg[at]) == 0xFF && marker == 0xFF) {
			++at;
			continue;
		}
		if (std::uint8_t(jpeg[at]) != 0xFF || marker == 0) {
			at = NextMarker(jpeg, at);
			continue;
		}
		const bool alone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
		const std::size_t length = alone ? 0 : ReadBigEndian(jpeg, at + 2, 2);
		const std::size_t end = std::min(jpeg.size(), at + 2 + length);
		parts.push_back({at, end, MarkerName(marker), at + 2, alone ? 0 : 2, at + 4, marker});
		at = end;
	}
	return parts;
}

std::vector<TPart> Parts(const std::string& bytes)
{
	return IsJpeg(bytes) ? JpegParts(bytes) : PngParts(bytes);
}

/// The first part of the name; none when the file has none.
std::optional<TPart> FindPart(const std::vector<TPart>& parts, const std::string& name)
{
	for (const TPart& part : parts)
		if (part.name == name)
			return part;
	return std::nullopt;
}

/// The sides the file's header gives: a PNG's first chunk, a JPEG's frame header before its first scan; false
/// when it has none.
bool HeaderSides(const std::string& bytes, std::uint32_t& width, std::uint32_t& height)
{
	if (bytes.compare(0, PNG_SIGNATURE.size(), PNG_SIGNATURE) == 0) {
		if (bytes.size() < 24 || ReadBigEndian(bytes, 8, 4) != 13 || bytes.compare(12, 4, "IHDR") != 0)
			return false;
		width = ReadBigEndian(bytes, 16, 4);
		height = ReadBigEndian(bytes, 20, 4);
		return true;
	}
	if (!IsJpeg(bytes) || bytes.size() < 3 || std::uint8_t(bytes[2]) != 0xFF)
		return false;
	for (const TPart& part : JpegParts(bytes)) {
		if (part.marker == 0xDA || part.marker == 0xD8 || part.marker == 0xD9)
			return false;
		if (!IsJpegFrame(part.marker))
			continue;
		if (ReadBigEndian(bytes, part.lengthAt, 2) < 8 || part.dataAt + 5 > bytes.size())
			return false;
		height = ReadBigEndian(bytes, part.dataAt + 1, 2);
		width = ReadBigEndian(bytes, part.dataAt + 3, 2);
		return true;
	}
	return false;
}

/// True when the use takes a picture of the sides.
bool Fits(const TPictureLoad& load, std::uint32_t width, std::uint32_t height)
{
	const std::uint32_t widest = std::uint32_t(load.limits.widest);
	const std::uint32_t tallest = std::uint32_t(load.limits.tallest);
	return load.way->exact ? width == widest && height == tallest
					  : width >= 1 && height >= 1 && width <= widest && height <= tallest;
}

std::string SidesText(std::uint32_t width, std::uint32_t height)
{
	return std::to_string(width) + " x " + std::to_string(height);
}

// ---- Mutations: each damages the file and says how; an empty answer when the file offers no place for it.

/// Replaces the data of a PNG chunk, its CRC made to match or left as it was.
void ReplaceChunkData(std::string& png, const TPart& chunk, const std::string& data, bool fixCrc)
{
	const std::string crc = png.substr(chunk.end - 4, 4);
	std::string replaced = PngChunk(chunk.name, data);
	if (!fixCrc)
		replaced.replace(replaced.size() - 4, 4, crc);
	png.replace(chunk.start, chunk.end - chunk.start, replaced);
}

/// The CRC of a changed chunk matches seven times in eight, so that most damage reaches the decoder.
bool FixesCrc(TMutator& mutator)
{
	return mutator.Below(8) != 0;
}

std::string CrcText(bool fixed)
{
	return fixed ? "" : " (CRC left)";
}

std::string CutAfterPart(std::string& bytes, TMutator& mutator)
{
	const std::vector<TPart> parts = Parts(bytes);
	if (parts.empty())
		return "";
	const TPart& part = parts[mutator.Below(parts.size())];
	bytes.resize(part.end);
	return "cut after " + part.name;
}

std::string CutAnywhere(std::string& bytes, TMutator& mutator)
{
	mutator.Truncate(bytes);
	return "cut to " + std::to_string(bytes.size()) + " bytes";
}

std::string FlipBytes(std::string& bytes, TMutator& mutator)
{
	const std::size_t count = 1 + mutator.Below(4);
	for (std::size_t i = 0; i < count; ++i)
		mutator.FlipByte(bytes);
	return std::to_string(count) + " bytes changed";
}

/// A length near its own, at the file's end or just past it, the largest its field holds, or random.
std::string ChangeLength(std::string& bytes, TMutator& mutator)
{
	std::vector<TPart> parts = Parts(bytes);
	parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TPart& part) { return part.lengthBytes == 0; }),
		parts.end());
	if (parts.empty())
		return "";
	const TPart& part = parts[mutator.Below(parts.size())];
	const std::uint32_t old = ReadBigEndian(bytes, part.lengthAt, part.lengthBytes);
	// A JPEG segment's length counts its own two bytes.
	const std::uint32_t rest =
		std::uint32_t(bytes.size() - std::min(bytes.size(), part.dataAt)) + (part.lengthBytes == 2 ? 2 : 0);
	const std::uint32_t largest = part.lengthBytes == 4 ? 0xFFFFFFFFu : 0xFFFFu;
	const std::uint32_t values[] = {0, 1, 2, old - 1, old + 1, old * 2, rest, rest + 1, rest + 100, 0x7FFFFFFFu,
		0x80000000u, largest, std::uint32_t(mutator.Below(0x10000))};
	const std::uint32_t value = std::min(values[mutator.Below(std::size(values))], largest);
	WriteBigEndian(bytes, part.lengthAt, value, part.lengthBytes);
	return part.name + " length " + std::to_string(value) + " of " + std::to_string(rest) + " left";
}

/// Where a part's data ends: before a PNG chunk's CRC.
std::size_t DataEnd(const TPart& part)
{
	return part.lengthBytes == 4 ? part.end - 4 : part.end;
}

/// A few bytes of a chunk's or a segment's data changed; a PNG chunk's CRC made to match or not.
std::string ChangePartData(std::string& bytes, TMutator& mutator)
{
	std::vector<TPart> parts = Parts(bytes);
	parts.erase(
		std::remove_if(parts.begin(), parts.end(), [](const TPart& part) { return DataEnd(part) <= part.dataAt; }),
		parts.end());
	if (parts.empty())
		return "";
	const TPart& part = parts[mutator.Below(parts.size())];
	const bool png = part.lengthBytes == 4;
	std::string data = bytes.substr(part.dataAt, DataEnd(part) - part.dataAt);
	for (std::size_t n = 1 + mutator.Below(4); n > 0; --n)
		data[mutator.Below(data.size())] = char(mutator.Below(256));
	if (!png) {
		bytes.replace(part.dataAt, data.size(), data);
		return part.name + " data changed";
	}
	const bool fixed = FixesCrc(mutator);
	ReplaceChunkData(bytes, part, data, fixed);
	return part.name + " data changed" + CrcText(fixed);
}

/// A chunk or segment repeated once, a few times or many, or removed.
std::string RepeatOrRemovePart(std::string& bytes, TMutator& mutator)
{
	const std::vector<TPart> parts = Parts(bytes);
	if (parts.empty())
		return "";
	const TPart& part = parts[mutator.Below(parts.size())];
	const std::string whole = bytes.substr(part.start, part.end - part.start);
	const std::size_t copies[] = {0, 1, 2, 3, 50};
	// A megabyte's chunk is repeated a few times at the most, so that a round stays short.
	const std::size_t count =
		std::min(copies[mutator.Below(std::size(copies))], std::max<std::size_t>(1, REPEATED_BYTES / whole.size()));
	if (count == 0) {
		bytes.erase(part.start, whole.size());
		return part.name + " removed";
	}
	std::string repeated;
	for (std::size_t i = 0; i < count; ++i)
		repeated += whole;
	bytes.insert(part.end, repeated);
	return part.name + " repeated " + std::to_string(count) + " times";
}

/// A side from the edges of what a header holds and a picture may have, a neighbour of the old one, or random.
std::uint32_t SideValue(TMutator& mutator, std::uint32_t old)
{
	const std::uint32_t values[] = {0, 1, 16383, 16384, 65535, 65536, 0x7FFFFFFFu, old - 1, old + 1, old / 2,
		old * 2, 32, std::uint32_t(1 + mutator.Below(64)), std::uint32_t(mutator.Below(0x10000)),
		std::uint32_t(mutator.Below(0x10000)) << 16 | std::uint32_t(mutator.Below(0x10000))};
	return values[mutator.Below(std::size(values))];
}

/// A PNG's header chunk, or a JPEG's first frame header.
std::optional<TPart> HeaderPart(const std::string& bytes)
{
	if (!IsJpeg(bytes))
		return FindPart(PngParts(bytes), "IHDR");
	for (const TPart& part : JpegParts(bytes))
		if (IsJpegFrame(part.marker))
			return part;
	return std::nullopt;
}

/// What a side becomes: the side's index (0 for the width) and its value in the header.
typedef std::function<std::uint32_t(std::size_t side, std::uint32_t old)> TSideChange;

/// Gives a PNG's header or a JPEG's frame header the sides the change makes of its own, a PNG's CRC made to match
/// or not; what it did, empty when the file has no such header.
std::string ChangeSides(std::string& bytes, const TSideChange& change, bool fixCrc)
{
	const bool png = !IsJpeg(bytes);
	const std::optional<TPart> header = HeaderPart(bytes);
	const int sideBytes = png ? 4 : 2;
	// A PNG's header gives the width first, a JPEG's the height after its sample precision.
	const std::size_t sidesAt[] = {png ? 0u : 3u, png ? 4u : 1u};
	if (!header || header->dataAt + 2 * sideBytes + (png ? 0 : 1) > DataEnd(*header))
		return "";
	std::string data = bytes.substr(header->dataAt, DataEnd(*header) - header->dataAt);
	for (std::size_t side = 0; side < 2; ++side)
		WriteBigEndian(data, sidesAt[side], change(side, ReadBigEndian(data, sidesAt[side], sideBytes)), sideBytes);
	const std::string text =
		"sides " + SidesText(ReadBigEndian(data, sidesAt[0], sideBytes), ReadBigEndian(data, sidesAt[1], sideBytes));
	if (!png) {
		bytes.replace(header->dataAt, data.size(), data);
		return text;
	}
	ReplaceChunkData(bytes, *header, data, fixCrc);
	return text + CrcText(fixCrc);
}

/// The width, the height or both of a PNG's header or a JPEG's frame header.
std::string SetSides(std::string& bytes, TMutator& mutator)
{
	const std::size_t which = mutator.Below(3);
	const TSideChange change = [&](std::size_t side, std::uint32_t old) {
		return which == 2 || which == side ? SideValue(mutator, old) : old;
	};
	return ChangeSides(bytes, change, FixesCrc(mutator));
}

/// A map taller than a texture holds, up to the tallest a surface holds, whatever the file's data fills of it.
std::string ClaimTallMap(std::string& bytes, TMutator& mutator)
{
	const std::uint32_t heights[] = {32771, 65535, std::uint32_t(32771 + mutator.Below(65535 - 32771))};
	const std::uint32_t height = heights[mutator.Below(std::size(heights))];
	return ChangeSides(bytes, [height](std::size_t side, std::uint32_t) { return side == 0 ? 16383 : height; }, true);
}

bool IsValidDepth(int colourType, int depth)
{
	switch (colourType) {
	case 0:
		return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
	case 3:
		return depth == 1 || depth == 2 || depth == 4 || depth == 8;
	case 2:
	case 4:
	case 6:
		return depth == 8 || depth == 16;
	default:
		return false;
	}
}

/// A PNG header whose bit depth and colour type do not go together, or whose compression, filter or interlace
/// method is none there is.
std::string BreakHeaderFields(std::string& png, TMutator& mutator)
{
	const std::optional<TPart> header = FindPart(PngParts(png), "IHDR");
	if (!header || DataEnd(*header) - header->dataAt != 13)
		return "";
	std::string data = png.substr(header->dataAt, 13);
	std::string text;
	if (mutator.Below(3) != 0) {
		const int depths[] = {0, 1, 2, 3, 4, 5, 8, 12, 16, 32, 255};
		const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
		int depth, type;
		do {
			depth = depths[mutator.Below(std::size(depths))];
			type = types[mutator.Below(std::size(types))];
		} while (IsValidDepth(type, depth));
		data[8] = char(depth);
		data[9] = char(type);
		text = "bit depth " + std::to_string(depth) + " colour type " + std::to_string(type);
	} else {
		const std::size_t field = 10 + mutator.Below(3);
		const int method = 1 + int(mutator.Below(255));
		data[field] = char(method);
		text = (field == 10 ? "compression " : field == 11 ? "filter " : "interlace ") + std::to_string(method);
	}
	const bool fixed = FixesCrc(mutator);
	ReplaceChunkData(png, *header, data, fixed);
	return text + CrcText(fixed);
}

/// An interlaced PNG header of large sides over none or a few bytes of its pixels.
std::string InterlaceOverLittle(std::string& png, TMutator& mutator)
{
	const std::optional<TPart> header = FindPart(PngParts(png), "IHDR");
	if (!header || DataEnd(*header) - header->dataAt != 13)
		return "";
	const std::uint32_t sides[][2] = {{16383, 16383}, {16383, 1024}, {1024, 16383}, {4096, 4096}};
	const std::uint32_t* chosen = sides[mutator.Below(std::size(sides))];
	std::string data = png.substr(header->dataAt, 13);
	WriteBigEndian(data, 0, chosen[0], 4);
	WriteBigEndian(data, 4, chosen[1], 4);
	data[12] = 1;
	ReplaceChunkData(png, *header, data, true);
	const std::size_t kept = mutator.Below(2) == 0 ? 0 : mutator.Below(1024);
	png = PngCutInPixels(png, kept);
	return "interlaced " + SidesText(chosen[0], chosen[1]) + " over " + std::to_string(kept) + " bytes of pixels";
}

/// Random bytes of the count.
std::string RandomBytes(TMutator& mutator, std::size_t count)
{
	std::string bytes(count, '\0');
	for (char& byte : bytes)
		byte = char(mutator.Below(256));
	return bytes;
}

/// Removes the first chunk of the name and puts a new one of the data after the first chunk of the other name, or
/// after the file's first chunk where it has none; its CRC made to match or not. Where the new chunk starts.
std::size_t PutChunk(std::string& png, const std::string& name, const std::string& data, const std::string& after,
	bool fixCrc)
{
	if (const std::optional<TPart> old = FindPart(PngParts(png), name))
		png.erase(old->start, old->end - old->start);
	const std::vector<TPart> parts = PngParts(png);
	const std::optional<TPart> before = FindPart(parts, after);
	const std::size_t at = before ? before->end : parts.empty() ? PNG_SIGNATURE.size() : parts[0].end;
	std::string chunk = PngChunk(name, data);
	if (!fixCrc)
		chunk.replace(chunk.size() - 4, 4, std::string(4, '\0'));
	png.insert(at, chunk);
	return at;
}

/// A palette of more entries than 256 or than the bit depth allows, of a length no entry count gives, or one
/// whose length runs past the end of the file; added where there is none.
std::string LongPalette(std::string& png, TMutator& mutator)
{
	const int depth = png.size() > 24 ? std::uint8_t(png[24]) : 8;
	const std::size_t entries[] = {257, 300, 1000, (std::size_t(1) << std::min(depth, 8)) + 1, 256, 0};
	const std::size_t count = entries[mutator.Below(std::size(entries))];
	const std::size_t extra = mutator.Below(3) == 0 ? 1 + mutator.Below(2) : 0;
	const bool fixed = FixesCrc(mutator);
	const std::size_t at = PutChunk(png, "PLTE", RandomBytes(mutator, 3 * count + extra), "IHDR", fixed);
	std::string text = "PLTE of " + std::to_string(count) + " entries and " + std::to_string(extra) + " bytes"
		+ CrcText(fixed);
	if (mutator.Below(4) == 0) {
		WriteBigEndian(png, at, std::uint32_t(png.size() - at + mutator.Below(1000)), 4);
		text += " running past the end";
	}
	return text;
}

/// A transparency of more entries than the palette holds or of a length the colour type does not take, after the
/// palette or before it.
std::string LongTransparency(std::string& png, TMutator& mutator)
{
	const std::optional<TPart> palette = FindPart(PngParts(png), "PLTE");
	const std::size_t entries = palette ? (DataEnd(*palette) - palette->dataAt) / 3 : 0;
	const std::size_t lengths[] = {entries + 1, entries + 1 + mutator.Below(300), 257, 1, 3, 7, 0};
	const std::size_t length = lengths[mutator.Below(std::size(lengths))];
	const bool early = mutator.Below(4) == 0;
	const bool fixed = FixesCrc(mutator);
	PutChunk(png, "tRNS", RandomBytes(mutator, length), early ? "IHDR" : "PLTE", fixed);
	return "tRNS of " + std::to_string(length) + " bytes for " + std::to_string(entries) + " palette entries"
		+ (early ? " after the header" : "") + CrcText(fixed);
}

/// The most a JPEG segment holds beside its length.
const std::size_t JPEG_SEGMENT_BYTES = 65533;

/// Chunks or segments that change no pixel, of at least the bytes in all, right before the pixels: a PNG's XMP
/// text and private chunks before its first pixel chunk, a JPEG's APP segments before its frame header.
std::string PadBeforePixels(std::string& bytes, std::size_t size)
{
	const bool jpeg = IsJpeg(bytes);
	bytes = jpeg ? JpegWithSegmentsBeforeFrame(bytes, size) : PngWithChunksBeforePixels(bytes, size);
	return (jpeg ? "APP segments" : "XMP text and private chunks") + (" of " + std::to_string(size))
		+ " bytes before the pixels";
}

/// Chunks no decoder needs that take the file past the bytes read before decoding: a PNG's text or private chunk, a
/// JPEG's comments after its frame header; or, half the time, those of PadBeforePixels, as far as a mebibyte past
/// the most a picture may have before its pixels.
std::string PadPastHead(std::string& bytes, TMutator& mutator)
{
	if (mutator.Below(2) == 0)
		return PadBeforePixels(bytes, HEAD_BYTES + mutator.Below(MOST_BEFORE_PIXELS + MEBIBYTE - HEAD_BYTES));
	const std::size_t size = HEAD_BYTES + mutator.Below(1 << 16);
	const std::string filler(JPEG_SEGMENT_BYTES, char(mutator.Below(256)));
	if (!IsJpeg(bytes)) {
		const std::vector<TPart> parts = PngParts(bytes);
		const std::optional<TPart> pixels = FindPart(parts, "IDAT");
		const char* const names[] = {"tEXt", "zTXt", "prVt", "iTXt"};
		const std::string name = names[mutator.Below(std::size(names))];
		bytes.insert(pixels ? pixels->start : bytes.size(), PngChunk(name, std::string(size, filler[0])));
		return name + " of " + std::to_string(size) + " bytes";
	}
	const std::optional<TPart> frame = HeaderPart(bytes);
	std::string comments;
	while (comments.size() < size)
		comments += std::string("\xFF\xFE\xFF\xFF", 4) + filler;
	bytes.insert(frame ? frame->end : bytes.size(), comments);
	return "comments of " + std::to_string(comments.size()) + " bytes";
}

typedef std::string (*TDamage)(std::string&, TMutator&);

const TDamage PNG_DAMAGES[] = {CutAfterPart, CutAnywhere, ChangeLength, ChangePartData, ChangePartData, SetSides,
	SetSides, BreakHeaderFields, LongPalette, LongTransparency, RepeatOrRemovePart, PadPastHead, FlipBytes};
const TDamage JPEG_DAMAGES[] = {CutAfterPart, CutAnywhere, ChangeLength, ChangeLength, ChangePartData,
	ChangePartData, SetSides, SetSides, RepeatOrRemovePart, PadPastHead, FlipBytes};
const TDamage OTHER_DAMAGES[] = {CutAnywhere, FlipBytes};
/// Mutations that make a file ask for much more than it holds.
const TDamage COSTLY_DAMAGES[] = {InterlaceOverLittle, ClaimTallMap};

/// One mutation that fits what the file is now, now and then a costly one; a flip of bytes where it offered no place.
std::string DamageOnce(std::string& bytes, TMutator& mutator)
{
	std::string text;
	if (mutator.Below(COSTLY_DAMAGES_ODDS) == 0)
		text = COSTLY_DAMAGES[mutator.Below(std::size(COSTLY_DAMAGES))](bytes, mutator);
	else if (IsJpeg(bytes))
		text = JPEG_DAMAGES[mutator.Below(std::size(JPEG_DAMAGES))](bytes, mutator);
	else if (!PngParts(bytes).empty())
		text = PNG_DAMAGES[mutator.Below(std::size(PNG_DAMAGES))](bytes, mutator);
	else
		text = OTHER_DAMAGES[mutator.Below(std::size(OTHER_DAMAGES))](bytes, mutator);
	return text.empty() ? FlipBytes(bytes, mutator) : text;
}

/// One to three mutations; what they did.
std::string Damage(std::string& bytes, TMutator& mutator)
{
	std::string text;
	for (std::size_t n = 1 + mutator.Below(3); n > 0; --n)
		text += (text.empty() ? "" : ", ") + DamageOnce(bytes, mutator);
	return text;
}

// ---- Seeds

std::vector<TSeedPicture> SamplePictures(const std::string& sampleScenario)
{
	const fs::path data = fs::path(sampleScenario).parent_path().parent_path();
	std::vector<fs::path> paths;
	for (fs::recursive_directory_iterator it(sampleScenario), end; it != end; ++it)
		if (it->path().extension() == ".png")
			paths.push_back(it->path());
	for (fs::directory_iterator it(data / "System"), end; it != end; ++it)
		if (it->path().extension() == ".png")
			paths.push_back(it->path());
	std::sort(paths.begin(), paths.end());
	std::vector<TSeedPicture> seeds;
	for (const fs::path& path : paths)
		seeds.push_back({path.string().substr(data.string().size() + 1), ReadFile(path.string()), true});
	if (seeds.empty())
		throw std::runtime_error("no PNG in " + sampleScenario);
	return seeds;
}

/// Every colour type with every bit depth it takes, plain or interlaced, bare or with a transparency where the
/// type takes one and a text, in a few sizes: the icon's, one pixel, and sides that leave interlace passes empty
/// or rows that end inside a byte.
std::vector<TSeedPicture> MadePngs()
{
	const int sizes[][2] = {{32, 32}, {1, 1}, {7, 5}, {33, 9}};
	std::vector<TSeedPicture> seeds;
	for (int type : {0, 2, 3, 4, 6})
		for (int depth : {1, 2, 4, 8, 16})
			for (int variant = 0; IsValidDepth(type, depth) && variant < 4; ++variant) {
				TPngLayout layout;
				layout.colourType = type;
				layout.bitDepth = depth;
				layout.interlaced = variant & 1;
				layout.text = variant & 2;
				layout.transparent = layout.text && (type == 0 || type == 2 || type == 3);
				const int* size = sizes[seeds.size() % std::size(sizes)];
				layout.width = size[0];
				layout.height = size[1];
				const std::string name = "PNG " + std::to_string(size[0]) + "x" + std::to_string(size[1])
					+ " type " + std::to_string(type) + " depth " + std::to_string(depth)
					+ (layout.interlaced ? " interlaced" : "") + (layout.transparent ? " tRNS" : "")
					+ (layout.text ? " tEXt" : "");
				seeds.push_back({name, PngBytes(layout, unsigned(seeds.size())), true});
			}
	return seeds;
}

/// Baseline and progressive JPEGs, in colour and grey, of the icon's size and of sides that are no multiple of
/// a block, progressive ones of ordinary encoders' scripts and arithmetic-coded ones.
std::vector<TSeedPicture> MadeJpegs()
{
	const int sizes[][2] = {{32, 32}, {17, 9}, {64, 48}};
	std::vector<TSeedPicture> seeds;
	for (const auto& size : sizes) {
		const std::string name = "JPEG " + std::to_string(size[0]) + "x" + std::to_string(size[1]);
		for (int variant = 0; variant < 4; ++variant) {
			const bool progressive = variant & 1;
			const bool grey = variant & 2;
			seeds.push_back({name + (progressive ? " progressive" : " baseline") + (grey ? " grey" : ""),
				JpegBytes(size[0], size[1], unsigned(seeds.size()), progressive, grey), true});
		}
		seeds.push_back({name + " of libjpeg's progression", OrdinaryProgressiveJpeg(size[0], size[1], 0), true});
		seeds.push_back({name + " of an optimised progression", OrdinaryProgressiveJpeg(size[0], size[1], 1), true});
		seeds.push_back({name + " arithmetic-coded", ArithmeticJpeg(size[0], size[1], false), true});
	}
	return seeds;
}

std::vector<TSeedPicture> MadePictures()
{
	std::vector<TSeedPicture> seeds = MadePngs();
	const std::vector<TSeedPicture> jpegs = MadeJpegs();
	seeds.insert(seeds.end(), jpegs.begin(), jpegs.end());
	return seeds;
}

/// Pictures whose few bytes ask for much: an interlaced PNG of the largest sides in 41 bytes, a map taller than a
/// texture holds over a few hundred rows, a progressive JPEG of the most scans a script holds and an arithmetic-coded
/// JPEG whose scan codes none of its blocks. Any use may refuse them. They take half a second to make.
std::vector<TSeedPicture> CostlySeeds()
{
	std::string tall = ZeroPng(16383, 256);
	ChangeSides(tall, [](std::size_t side, std::uint32_t old) { return side == 0 ? old : 32771; }, true);
	return {
		{"an interlaced PNG that claims 16383 x 16383 in 41 bytes", PngCutInPixels(ZeroPng(16383, 16383, true), 0),
			false},
		{"a PNG that claims 16383 x 32771 over 256 rows", tall, false},
		{"a 1024 x 512 progressive JPEG of 2082 scans", ManyScanJpeg(1024, 512, 2082), false},
		{"an arithmetic-coded JPEG that claims 4096 x 2048 over an empty scan", ArithmeticJpeg(4096, 2048, true),
			false},
	};
}

/// The damaged pictures of the tests, and progressive JPEGs of more scans than encoders write.
std::vector<TSeedPicture> DamagedSeeds()
{
	std::vector<TSeedPicture> seeds;
	for (TDamagedPicture& picture : DamagedPictures())
		seeds.push_back({picture.what, std::move(picture.bytes), false});
	seeds.push_back({"a grey progressive JPEG of 200 scans", ManyScanJpeg(64, 48, 200, true), false});
	seeds.push_back({"a progressive JPEG of 500 scans", ManyScanJpeg(64, 48, 500), false});
	seeds.push_back({"a progressive JPEG of 900 scans", ManyScanJpeg(64, 48, 900), false});
	return seeds;
}

// ---- Judging the loads

/// A fault of one load: more than a log line, a picture of other sides than its header's or of sides it does not
/// take.
std::string JudgeLoad(const TPictureLoad& load, bool known, std::uint32_t width, std::uint32_t height)
{
	if (load.logLines > 1)
		return std::string(load.way->name) + " wrote " + std::to_string(load.logLines) + " log lines";
	if (!load.took)
		return "";
	const std::string loaded = std::string(load.way->name) + " took a picture of " + SidesText(load.width, load.height);
	if (!known)
		return loaded + " from a file whose header gives no sides";
	if (std::uint32_t(load.width) != width || std::uint32_t(load.height) != height)
		return loaded + " whose header gives " + SidesText(width, height);
	if (!Fits(load, width, height))
		return loaded + " of sides it does not take";
	return "";
}

/// The first load that took the file; null when none did.
const TPictureLoad* FirstTaken(const std::vector<TPictureLoad>& loads)
{
	for (const TPictureLoad& load : loads)
		if (load.took)
			return &load;
	return nullptr;
}

/// A fault of the loads together: a use that refused for no reason of size what another took, or a valid picture.
std::string JudgeRefusals(const std::vector<TPictureLoad>& loads, bool valid, bool known, std::uint32_t width,
	std::uint32_t height)
{
	const TPictureLoad* taken = FirstTaken(loads);
	if (!taken && !valid)
		return "";
	for (const TPictureLoad& load : loads) {
		const bool sized = !known || !Fits(load, width, height) || load.pastBound;
		if (!load.took && !sized)
			return std::string(load.way->name) + " refused "
				+ (taken ? "what " + std::string(taken->way->name) + " took" : "a valid picture");
	}
	return "";
}

/// The value rounded to a whole number, as text.
std::string Whole(double value)
{
	return std::to_string(std::lround(value));
}

/// A fault of the round's cost: more CPU or memory than a valid picture of the header's sides and the file's size
/// costs, COST_FACTOR times the CPU its pixels and its bytes take beside the round's own allowance, COST_FACTOR times
/// the bytes of its texture beside the memory allowance. No way decodes a picture past the sides a surface holds:
/// larger sides count as those, none as none.
std::string JudgeCost(const TRoundCost& cost, const TPictureCosts& costs, std::size_t fileBytes, bool known,
	std::uint32_t width, std::uint32_t height)
{
	const int widest = int(std::min(width, std::uint32_t(PICTURE_LIMITS.widest)));
	const int tallest = int(std::min(height, std::uint32_t(PICTURE_LIMITS.tallest)));
	const double cpuMs =
		costs.roundCpuMs + COST_FACTOR * (costs.pixelCpuMs * widest * tallest + costs.byteCpuMs * fileBytes);
	const double bytes = MEMORY_ALLOWANCE_BYTES + COST_FACTOR * double(TextureBytes(widest, tallest));
	const std::string sides = known ? " for " + SidesText(width, height) : " for a file whose header gives no sides";
	if (cost.cpuMs > cpuMs)
		return "the round took " + Whole(cost.cpuMs) + " ms of CPU against a budget of " + Whole(cpuMs) + " ms" + sides;
	if (cost.bytes > bytes)
		return "the round's peak resident memory rose by " + Whole(cost.bytes / 1e6) + " MB against a budget of "
			+ Whole(bytes / 1e6) + " MB" + sides;
	return "";
}

std::string Judge(const TPictureRound& loaded, const std::string& bytes, bool valid, const TPictureCosts& costs)
{
	if (!loaded.printed.empty())
		return "the loads printed to the standard error: "
			+ loaded.printed.substr(0, std::min(QUOTED_BYTES, loaded.printed.find_last_not_of('\n') + 1));
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	const bool known = HeaderSides(bytes, width, height);
	for (const TPictureLoad& load : loaded.loads) {
		const std::string fault = JudgeLoad(load, known, width, height);
		if (!fault.empty())
			return fault;
	}
	const std::string refused = JudgeRefusals(loaded.loads, valid, known, width, height);
	return refused.empty() ? JudgeCost(loaded.cost, costs, bytes.size(), known, width, height) : refused;
}

/// Runs the step and counts what it cost the process: its CPU time, and how far its peak resident memory rose above
/// what was resident before it (none where the kernel cannot start the peak afresh).
TRoundCost Measure(const std::function<void()>& step)
{
	const bool peakAfresh = ResetPeakMemory();
	const long residentKb = StatusKilobytes("VmRSS");
	const double startMs = ProcessCpuMilliseconds();
	step();
	TRoundCost cost;
	cost.cpuMs = ProcessCpuMilliseconds() - startMs;
	cost.bytes = peakAfresh ? 1024.0 * std::max(0L, StatusKilobytes("VmHWM") - residentKb) : 0;
	return cost;
}
}

TPictureFuzz::TPictureFuzz(const std::string& sampleScenario, const std::string& folder, const std::string& logPath)
	: m_Samples(SamplePictures(sampleScenario)), m_Made(MadePictures()), m_Damaged(DamagedSeeds()), m_Folder(folder),
	  m_Path(folder + "/System/window.png"), m_LogPath(logPath), m_ScriptsSince(0)
{
	fs::create_directories(folder + "/System");
}

TPictureFuzz::~TPictureFuzz() = default;

const TSeedPicture& TPictureFuzz::PickSeed(TMutator& mutator) const
{
	// One round in COSTLY_ROUNDS takes a costly picture; of the others, two in five take a picture of the sample, two
	// a picture made, one a damaged picture.
	const bool costly = mutator.Below(COSTLY_ROUNDS) == 0;
	const std::size_t kind = mutator.Below(5);
	const std::vector<TSeedPicture>& seeds = costly ? m_Costly : kind < 2 ? m_Samples : kind < 4 ? m_Made : m_Damaged;
	return seeds[mutator.Below(seeds.size())];
}

void TPictureFuzz::Prepare()
{
	if (!m_Costly.empty())
		return;
	m_Costly = CostlySeeds();
	m_Costs = Calibrate();
}

TPictureCosts TPictureFuzz::Calibrate()
{
	const auto roundMs = [this](const std::string& bytes) {
		// A store of its own for each, so that the script picture is decoded every time.
		m_Scripts.reset(new TMorvalethImage);
		return LoadRound(bytes, m_Folder + "/calibration.png").cost.cpuMs;
	};
	const auto bestMs = [&](const std::string& bytes) {
		double best = roundMs(bytes);
		for (int run = 1; run < CALIBRATION_ROUNDS; ++run)
			best = std::min(best, roundMs(bytes));
		return best;
	};
	std::vector<double> smallMs;
	for (const TSeedPicture& seed : m_Made)
		smallMs.push_back(roundMs(seed.bytes));
	std::nth_element(smallMs.begin(), smallMs.begin() + smallMs.size() / 2, smallMs.end());
	// What a byte before the pixels costs differs by kind: a JPEG's segments are held until its frame header.
	const std::size_t before = MOST_BEFORE_PIXELS - OWN_HEAD_BYTES;
	const std::string paddedPng = PngWithChunksBeforePixels(PlainPng(1, 1, 0), before);
	const std::string paddedJpeg = JpegWithSegmentsBeforeFrame(JpegBytes(8, 8), before);
	const std::string baseline = JpegBytes(CALIBRATION_SIDE, CALIBRATION_SIDE);
	TPictureCosts costs;
	costs.pixelCpuMs = bestMs(baseline) / (double(CALIBRATION_SIDE) * CALIBRATION_SIDE);
	costs.byteCpuMs =
		std::max(bestMs(paddedPng) / double(paddedPng.size()), bestMs(paddedJpeg) / double(paddedJpeg.size()));
	costs.roundCpuMs = std::max(LEAST_ROUND_ALLOWANCE_MS, ROUND_ALLOWANCE_FACTOR * smallMs[smallMs.size() / 2]);
	m_Scripts.reset();
	std::printf("picture rounds: a valid picture costs %.1f ns of CPU a pixel (a baseline JPEG, every way), %.2f ns a "
				"byte (%zu MiB before its pixels, the costlier kind), a small one %.2f ms; a round's budget is %.0f times that for its "
				"header's sides and its bytes and %.0f ms, and %.0f times its texture and %.0f MB\n",
		costs.pixelCpuMs * 1e6, costs.byteCpuMs * 1e6, MOST_BEFORE_PIXELS / MEBIBYTE, smallMs[smallMs.size() / 2],
		COST_FACTOR, costs.roundCpuMs, COST_FACTOR, MEMORY_ALLOWANCE_BYTES / 1e6);
	return costs;
}

void TPictureFuzz::RenewScriptStore(long round)
{
	if (m_Scripts && round % SCRIPT_STORE_ROUNDS != 0 && round > m_ScriptsSince)
		return;
	m_Scripts.reset(new TMorvalethImage);
	m_ScriptsSince = round;
}

int TPictureFuzz::LogLines() const
{
	return CountLines(ReadFile(m_LogPath), "");
}

TPictureRound TPictureFuzz::LoadRound(const std::string& bytes, const std::string& scriptPath) const
{
	WriteFile(m_Path, bytes);
	// Every round gives the script picture a name of its own: a name the store has met gives its picture unread.
	fs::remove(scriptPath);
	fs::create_hard_link(m_Path, scriptPath);
	const int level = g_Logger.GetLevel();
	g_Logger.SetLevel(3);
	TPictureRound loaded;
	{
		const TCapturedStderr taken(m_Folder + "/stderr.txt");
		loaded.cost = Measure([&] { loaded.loads = LoadEverywhere(scriptPath); });
		loaded.printed = taken.Text();
	}
	g_Logger.SetLevel(level);
	fs::remove(scriptPath);
	return loaded;
}

std::vector<TPictureLoad> TPictureFuzz::LoadEverywhere(const std::string& scriptPath) const
{
	const TPicturePlace place = {m_Folder, scriptPath, m_Scripts.get()};
	std::vector<TPictureLoad> loads;
	for (const TPictureWay& way : PictureWays()) {
		TPictureLoad load;
		load.way = &way;
		load.limits = way.limits();
		const int before = LogLines();
		static_cast<TPictureTake&>(load) = way.load(place);
		load.logLines = LogLines() - before;
		loads.push_back(load);
	}
	return loads;
}

void TPictureFuzz::Run(std::mt19937& random, long round, TFuzzRound& result)
{
	Prepare();
	TMutator mutator(random(), {});
	const TSeedPicture& seed = PickSeed(mutator);
	std::string bytes = seed.bytes;
	result.input = seed.name;
	const bool damaged = mutator.Below(UNDAMAGED_ROUNDS) != 0;
	if (damaged)
		result.input += ": " + Damage(bytes, mutator);
	else if (seed.valid && mutator.Below(PADDED_ROUNDS) == 0)
		result.input += ": "
			+ PadBeforePixels(bytes, HEAD_BYTES + mutator.Below(MOST_BEFORE_PIXELS - OWN_HEAD_BYTES - HEAD_BYTES));
	RenewScriptStore(round);
	const TPictureRound loaded = LoadRound(bytes, m_Folder + "/script" + std::to_string(round) + ".png");
	result.accepted = FirstTaken(loaded.loads) != nullptr;
	result.fault = Judge(loaded, bytes, seed.valid && (!damaged || bytes == seed.bytes), m_Costs);
	if (!result.fault.empty() && m_ScriptsSince != round)
		result.fault += " (the store of script pictures holds those of the rounds from " + std::to_string(m_ScriptsSince)
			+ ": replay with --first " + std::to_string(m_ScriptsSince) + ")";
}
