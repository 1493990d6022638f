#include "platform/PictureFile.h"

#include "platform/FileSystem.h"
#include "platform/JpegFile.h"
#include "platform/PngFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The first read: enough to tell a picture's kind, so that a file of no kind decoded is refused after it.
const std::size_t KindBytes = 65536;
// The head of a picture known by its bytes: a usual picture's file ends within it, so that such a picture is known
// before it is decoded.
const std::size_t HeadBytes = std::size_t(1) << 20;
// What a file may carry before its pixels (colour profiles, text, EXIF, XMP, thumbnails): its header, and its
// pixels, lie within this many bytes from its start. A JPEG's head is read on as far as this to find its header.
const std::size_t PreludeBytes = std::size_t(17) << 20;
// Bytes a pixel takes at the most in a file of a kind decoded, uncompressed: four samples of 16 bits.
const std::uint64_t MostFileBytesPerPixel = 8;

const unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const unsigned char JpegStart[] = {0xFF, 0xD8, 0xFF};

// Whether a head gives a picture's sides: yes, not at all, or only further on than it reaches.
enum class TSidesFound
{
	FOUND,
	NONE,
	FURTHER,
};

std::uint32_t BigEndian(const std::string& bytes, std::size_t at, int count)
{
	std::uint32_t value = 0;
	for (int i = 0; i < count; ++i)
		value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
	return value;
}

bool StartsWith(const std::string& bytes, const unsigned char* prefix, std::size_t count)
{
	return bytes.size() >= count && std::memcmp(bytes.data(), prefix, count) == 0;
}

TPictureFormat FormatOf(const std::string& head)
{
	if (StartsWith(head, PngSignature, sizeof PngSignature))
		return TPictureFormat::PNG;
	if (StartsWith(head, JpegStart, sizeof JpegStart))
		return TPictureFormat::JPEG;
	return TPictureFormat::NONE;
}

// A PNG's sides, from the header chunk that must follow its signature.
TSidesFound PngSides(const std::string& head, std::uint32_t& width, std::uint32_t& height)
{
	if (head.size() < 24 || BigEndian(head, 8, 4) != 13 || head.compare(12, 4, "IHDR") != 0)
		return TSidesFound::NONE;
	width = BigEndian(head, 16, 4);
	height = BigEndian(head, 20, 4);
	return TSidesFound::FOUND;
}

// A frame header (SOF0 to SOF15) gives a JPEG's sides; C4, C8 and CC share its range but are tables and a reserved
// code.
bool IsJpegFrame(int marker)
{
	return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's sides, from its frame header, found by stepping over the segments before it: none when a scan, an end or
// a second start comes first or the segments break off, further when the head ends before it.
TSidesFound JpegSides(const std::string& head, std::uint32_t& width, std::uint32_t& height)
{
	std::size_t at = 2;
	while (at < head.size() && static_cast<unsigned char>(head[at]) == 0xFF) {
		// A marker may be preceded by any number of fill bytes.
		while (at < head.size() && static_cast<unsigned char>(head[at]) == 0xFF)
			++at;
		if (at + 2 >= head.size())
			return TSidesFound::FURTHER;
		const int marker = static_cast<unsigned char>(head[at++]);
		// Restart and temporary markers stand alone; a scan, an end or a second start before the frame is no picture.
		if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
			continue;
		if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
			return TSidesFound::NONE;
		const std::uint32_t length = BigEndian(head, at, 2);
		if (IsJpegFrame(marker)) {
			if (length < 8)
				return TSidesFound::NONE;
			if (at + 7 > head.size())
				return TSidesFound::FURTHER;
			height = BigEndian(head, at + 3, 2);
			width = BigEndian(head, at + 5, 2);
			return TSidesFound::FOUND;
		}
		if (length < 2)
			return TSidesFound::NONE;
		at += length;
	}
	return at < head.size() ? TSidesFound::NONE : TSidesFound::FURTHER;
}

TSidesFound Sides(TPictureFormat format, const std::string& head, std::uint32_t& width, std::uint32_t& height)
{
	return format == TPictureFormat::PNG ? PngSides(head, width, height) : JpegSides(head, width, height);
}

bool WithinLimits(std::uint32_t width, std::uint32_t height, const TPictureLimits& limits)
{
	const std::uint32_t widest = std::uint32_t(std::min(limits.widest, PICTURE_LIMITS.widest));
	const std::uint32_t tallest = std::uint32_t(std::min(limits.tallest, PICTURE_LIMITS.tallest));
	return width >= 1 && height >= 1 && width <= widest && height <= tallest;
}

std::uint64_t PowerOfTwoAbove(int pixels)
{
	std::uint64_t side = 1;
	while (side < std::uint64_t(std::max(pixels, 1)))
		side <<= 1;
	return side;
}

// Rows decoded into the words of decoded pixels, made once the first row is decoded.
class TPixelRows : public TPictureRows
{
public:
	explicit TPixelRows(TPicturePixels& pixels) : m_Pixels(pixels) {}

	std::uint32_t* Row(int y) override
	{
		const std::size_t rowWords = std::size_t(m_Pixels.width);
		// The words are left as they are allocated: those of rows a damaged file never reaches are never touched.
		if (!m_Pixels.words)
			m_Pixels.words.reset(new (std::nothrow) std::uint32_t[rowWords * m_Pixels.height]);
		return m_Pixels.words ? &m_Pixels.words[rowWords * y] : nullptr;
	}

	bool RowDone(int) override { return true; }

private:
	TPicturePixels& m_Pixels;
};

// Rows handed on one at a time once whole. A row is held from its first pass until it is handed on, so that an
// interlaced picture's rows take memory as they arrive; once handed on, its storage serves the next row.
class THandedRows : public TPictureRows
{
public:
	THandedRows(int width, const TPictureRowSink& takeRow) : m_Width(width), m_TakeRow(takeRow) {}

	std::uint32_t* Row(int y) override
	{
		if (std::size_t(y) >= m_Held.size())
			m_Held.resize(std::size_t(y) + 1);
		std::unique_ptr<std::uint32_t[]>& row = m_Held[y];
		if (!row)
			row = m_Spare ? std::move(m_Spare) : std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[m_Width]);
		return row.get();
	}

	bool RowDone(int y) override
	{
		if (std::size_t(y) >= m_Held.size() || !m_Held[y] || !m_TakeRow(y, m_Held[y].get()))
			return false;
		m_Spare = std::move(m_Held[y]);
		return true;
	}

private:
	std::size_t m_Width;
	const TPictureRowSink& m_TakeRow;
	std::vector<std::unique_ptr<std::uint32_t[]>> m_Held;
	std::unique_ptr<std::uint32_t[]> m_Spare;
};
}

TRowPlaces::TRowPlaces(TPictureRows& rows, int width) : m_Rows(rows), m_First(std::size_t(width)), m_Started(false)
{
}

std::uint32_t* TRowPlaces::Place(int y)
{
	return m_Started ? m_Rows.Row(y) : m_First.data();
}

bool TRowPlaces::Decoded(int y)
{
	if (m_Started)
		return true;
	m_Started = true;
	std::uint32_t* place = m_Rows.Row(y);
	if (!place)
		return false;
	std::memcpy(place, m_First.data(), m_First.size() * sizeof m_First[0]);
	std::vector<std::uint32_t>().swap(m_First);
	return true;
}

std::uint64_t TextureBytes(int width, int height)
{
	return PowerOfTwoAbove(width) * PowerOfTwoAbove(height) * 4;
}

TPictureFile::TPictureFile()
	: m_File(nullptr), m_Offset(0), m_FileBytes(0), m_Bound(0), m_Whole(false), m_Hashed(false), m_Hash(),
	  m_Kept(nullptr), m_Format(TPictureFormat::NONE), m_Width(0), m_Height(0)
{
}

TPictureFile::~TPictureFile()
{
	if (m_File)
		std::fclose(m_File);
}

bool TPictureFile::Open(const std::string& path, const TPictureLimits& limits, bool hashed)
{
	m_File = OpenRegularFile(path);
	return m_File && ReadHead(KindBytes) && JudgeHead(limits, hashed);
}

bool TPictureFile::OpenBytes(std::string bytes, const TPictureLimits& limits)
{
	m_Head = std::move(bytes);
	m_FileBytes = m_Head.size();
	m_Whole = true;
	return JudgeHead(limits, false);
}

bool TPictureFile::JudgeHead(const TPictureLimits& limits, bool hashed)
{
	const TPictureFormat format = FormatOf(m_Head);
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	// A picture to be known by its bytes is read as far as a usual picture's file goes, to know it before decoding
	// it; any other is read on only where its header lies further.
	if (format == TPictureFormat::NONE || (hashed && !ReadHead(HeadBytes)) || !ReadHeadToSides(format, width, height)
		|| !WithinLimits(width, height, limits))
		return false;
	m_Format = format;
	m_Width = int(width);
	m_Height = int(height);
	// The compressed pixels of a picture take no more than they would uncompressed, with a byte a row for its
	// filters, after what the file may carry before them.
	m_Bound = PreludeBytes + MostFileBytesPerPixel * width * height + height;
	m_Hashed = hashed;
	sha256_init(&m_Hash);
	return true;
}

bool TPictureFile::ReadHeadToSides(TPictureFormat format, std::uint32_t& width, std::uint32_t& height)
{
	for (;;) {
		const TSidesFound found = Sides(format, m_Head, width, height);
		if (found != TSidesFound::FURTHER || m_Whole || m_Head.size() >= PreludeBytes)
			return found == TSidesFound::FOUND;
		// The head doubles, each time in room made for it at once rather than grown and copied as it is read.
		const std::size_t limit = std::min(PreludeBytes, std::max(HeadBytes, 2 * m_Head.size()));
		m_Head.reserve(limit);
		if (!ReadHead(limit))
			return false;
	}
}

bool TPictureFile::ReadHead(std::size_t limit)
{
	// Read a buffer at a time, so that the head takes what the file holds, not the limit.
	char buffer[65536];
	while (m_Head.size() < limit) {
		const std::size_t wanted = std::min(sizeof buffer, limit - m_Head.size());
		const std::size_t got = std::fread(buffer, 1, wanted, m_File);
		m_Head.append(buffer, got);
		if (got < wanted)
			break;
	}
	m_FileBytes = m_Head.size();
	m_Whole = m_Head.size() < limit;
	return !std::ferror(m_File);
}

std::size_t TPictureFile::ReadFile(std::uint8_t* to, std::size_t count)
{
	const std::uint64_t left = m_Bound > m_FileBytes ? m_Bound - m_FileBytes : 0;
	const std::size_t got = std::fread(to, 1, std::size_t(std::min<std::uint64_t>(count, left)), m_File);
	m_FileBytes += got;
	return got;
}

std::size_t TPictureFile::Read(std::uint8_t* to, std::size_t count)
{
	std::size_t copied = 0;
	if (m_Offset < m_Head.size()) {
		copied = std::min<std::size_t>(count, m_Head.size() - m_Offset);
		std::memcpy(to, m_Head.data() + m_Offset, copied);
	}
	if (copied < count && !m_Whole)
		copied += ReadFile(to + copied, count - copied);
	// A file longer than its head is known by the bytes its decoding reads, as it reads them.
	if (m_Hashed && !m_Whole)
		sha256_update(&m_Hash, copied, to);
	if (m_Kept)
		m_Kept->append(reinterpret_cast<const char*>(to), copied);
	m_Offset += copied;
	return copied;
}

bool TPictureFile::Decode(TPictureRows& rows)
{
	rows.keyed = false;
	if (m_Format == TPictureFormat::PNG)
		return DecodePng(*this, m_Width, m_Height, rows);
	return m_Format == TPictureFormat::JPEG && DecodeJpeg(*this, m_Width, m_Height, rows);
}

bool TPictureFile::DecodeRows(const TPictureRowSink& takeRow, bool& keyed)
{
	THandedRows rows(m_Width, takeRow);
	const bool decoded = Decode(rows);
	keyed = rows.keyed;
	return decoded;
}

bool TPictureFile::Decode(TPicturePixels& pixels)
{
	pixels.width = m_Width;
	pixels.height = m_Height;
	pixels.words.reset();
	TPixelRows rows(pixels);
	const bool decoded = Decode(rows);
	pixels.keyed = rows.keyed;
	if (!decoded)
		pixels.words.reset();
	return decoded;
}

std::string TPictureFile::Digest()
{
	if (!m_Hashed)
		return std::string();
	if (m_Whole)
		sha256_update(&m_Hash, m_Head.size(), reinterpret_cast<const std::uint8_t*>(m_Head.data()));
	std::uint8_t sum[SHA256_DIGEST_SIZE];
	sha256_digest(&m_Hash, sizeof sum, sum);
	return std::string(reinterpret_cast<const char*>(sum), sizeof sum);
}
