#ifndef MORVALETH_PLATFORM_PICTUREFILE_H
#define MORVALETH_PLATFORM_PICTUREFILE_H

#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The kinds of picture file the game decodes; any other file is refused as no picture.
enum class TPictureFormat
{
	NONE,
	PNG,
	JPEG,
};

/// The largest sides a use of a picture takes: a picture wider or taller is refused by its header, undecoded.
struct TPictureLimits
{
	int widest;
	int tallest;
};

/// The largest sides of any picture, whatever its use: a row of 32-bit pixels within 64 KiB, and 16-bit rows.
const TPictureLimits PICTURE_LIMITS = {16383, 65535};

/// The pixels of a decoded picture: 32-bit words, red in the low byte and alpha in the high one, row by row from
/// the top.
struct TPicturePixels
{
	int width = 0;
	int height = 0;
	std::unique_ptr<std::uint32_t[]> words;
	/// The file made its transparent pixels by a key: one colour, or one palette entry with every other opaque.
	bool keyed = false;
};

/// Receives a decoded row of a picture, top row first, once whole: width words as TPicturePixels holds them; false
/// stops the decoding, which then fails.
typedef std::function<bool(int y, const std::uint32_t* row)> TPictureRowSink;

/// Where a picture is decoded: a place for each row, kept while the decoding fills it (an interlaced picture's
/// rows over several passes), asked for only once the first row is decoded, so that nothing sized by the picture
/// is made before its data gives a row.
class TPictureRows
{
public:
	virtual ~TPictureRows() = default;
	/// The place of row y: width words holding what earlier passes decoded into it; null when memory lacks, which
	/// fails the decoding.
	virtual std::uint32_t* Row(int y) = 0;
	/// Row y is whole, in words as TPicturePixels holds them; rows are told top first. False stops the decoding,
	/// which then fails.
	virtual bool RowDone(int y) = 0;

	/// The file made its transparent pixels by a key: one colour, or one palette entry with every other opaque.
	/// Set before the first row.
	bool keyed = false;
};

/// Gives a decoder the place of each row: the first row decoded goes to a row of its own, and the rows' own places
/// are asked for only once it is whole in a pass.
class TRowPlaces
{
public:
	TRowPlaces(TPictureRows& rows, int width);
	/// Where row y is to be decoded; null when memory lacks.
	std::uint32_t* Place(int y);
	/// Row y was decoded into its place, whole or in one pass; false when memory lacks.
	bool Decoded(int y);

private:
	TPictureRows& m_Rows;
	std::vector<std::uint32_t> m_First;
	bool m_Started;
};

/// Bytes of the texture that holds a picture: its sides rounded up to powers of two, four bytes a pixel.
std::uint64_t TextureBytes(int width, int height);

/// The bytes of a picture file as a decoder takes them, in order from the first.
class TPictureSource
{
public:
	virtual ~TPictureSource() = default;
	/// Copies the next bytes; the count copied, short only at the end of the file or of the bytes it may read.
	virtual std::size_t Read(std::uint8_t* to, std::size_t count) = 0;
};

/// A picture file, read once: its head tells its kind and size before anything is decoded, the decoder reads on
/// from the same open file as far as it needs and never past what a picture of that size can hold, and the digest
/// covers the very bytes decoded, so that the same digest always means the same picture.
class TPictureFile : public TPictureSource
{
public:
	TPictureFile();
	~TPictureFile() override;
	TPictureFile(const TPictureFile&) = delete;
	TPictureFile& operator=(const TPictureFile&) = delete;

	/// Opens a regular file (never waiting on a pipe) and reads its head; false when it cannot be read, holds no
	/// picture of a kind decoded, or its header gives a side of 0 or one past the limits (or PICTURE_LIMITS). A
	/// JPEG's head runs on to its frame header, past up to 16 MiB of segments before it. With hashed, the bytes a
	/// decoding reads are hashed for Digest, and the head runs as far as a usual picture's file.
	bool Open(const std::string& path, const TPictureLimits& limits, bool hashed = false);
	/// Opens a picture whose file's bytes are held in memory, whole; false as Open gives it.
	bool OpenBytes(std::string bytes, const TPictureLimits& limits);
	/// Has the bytes the decoding reads added to kept as it reads them: a decoding of those bytes alone reads the
	/// same and gives the same picture.
	void KeepReadBytes(std::string& kept) { m_Kept = &kept; }
	TPictureFormat Format() const { return m_Format; }
	int Width() const { return m_Width; }
	int Height() const { return m_Height; }
	/// True when the head holds every byte of the file: its digest is known before it is decoded.
	bool IsWhole() const { return m_Whole; }
	/// Decodes the picture; false, with no pixels, for a damaged one or when its pixels find no memory. The pixels
	/// are made once the first row is decoded, so that a file that claims large sides and holds no row costs none.
	bool Decode(TPicturePixels& pixels);
	/// Decodes the picture into its rows' places; false for a damaged one, when memory lacks or a row is refused.
	bool Decode(TPictureRows& rows);
	/// Decodes the picture a row at a time, each handed on once whole; false for a damaged one or when a row is
	/// refused. keyed tells whether its transparency is a key. An interlaced picture's rows are held as they arrive
	/// until they are whole.
	bool DecodeRows(const TPictureRowSink& takeRow, bool& keyed);
	/// SHA-256 of the bytes a decoding of the picture reads: of a whole file at any time, of another after Decode,
	/// of the bytes read up to where its decoding ended. Empty unless opened hashed.
	std::string Digest();

	std::size_t Read(std::uint8_t* to, std::size_t count) override;

private:
	/// Judges the head read: the picture's kind, and its sides against the limits, read on where they lie further;
	/// false when the file holds no picture taken.
	bool JudgeHead(const TPictureLimits& limits, bool hashed);
	/// Reads on from the file up to limit bytes in all into the head; false when reading failed.
	bool ReadHead(std::size_t limit);
	/// Reads the head on until it holds the picture's sides, or as far as a file may carry before its pixels; false
	/// when the sides are not found.
	bool ReadHeadToSides(TPictureFormat format, std::uint32_t& width, std::uint32_t& height);
	/// Reads the next bytes from the file past the head; the count read.
	std::size_t ReadFile(std::uint8_t* to, std::size_t count);

	std::FILE* m_File;
	/// The first bytes of the file.
	std::string m_Head;
	/// Bytes handed to the decoder so far.
	std::uint64_t m_Offset;
	/// Bytes read from the file so far, the head's among them.
	std::uint64_t m_FileBytes;
	/// The most bytes of the file a picture of its size can take, with what may come before its pixels: nothing past
	/// it is read.
	std::uint64_t m_Bound;
	bool m_Whole;
	bool m_Hashed;
	sha256_ctx m_Hash;
	/// Where the bytes the decoding reads are kept; null when they are not.
	std::string* m_Kept;
	TPictureFormat m_Format;
	int m_Width;
	int m_Height;
};

#endif
