#ifndef MORVALETH_PLATFORM_PICTUREFILE_H
#define MORVALETH_PLATFORM_PICTUREFILE_H

#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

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

/// The sides an SDL 1.2 surface of 32-bit pixels holds (its pitch and its sides are 16-bit): every picture keeps
/// within them, whatever its use.
const TPictureLimits SURFACE_PICTURE_LIMITS = {16383, 65535};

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
	/// picture of a kind decoded, or its header gives a side of 0 or one past the limits (or the surface limits).
	/// With hashed, the bytes read are hashed for Digest, and the head runs as far as a usual picture's file.
	bool Open(const std::string& path, const TPictureLimits& limits, bool hashed = false);
	TPictureFormat Format() const { return m_Format; }
	int Width() const { return m_Width; }
	int Height() const { return m_Height; }
	/// True when the head holds every byte of the file: its digest is known before it is decoded.
	bool IsWhole() const { return m_Whole; }
	/// Decodes the picture; false, with no pixels, for a damaged one or when its pixels find no memory. The pixels
	/// are made once the first row is decoded, so that a file that claims large sides and holds no row costs none.
	bool Decode(TPicturePixels& pixels);
	/// Decodes the picture a row at a time, each handed on; false for a damaged one or when a row is refused. keyed
	/// tells whether its transparency is a key.
	bool DecodeRows(const TPictureRowSink& takeRow, bool& keyed);
	/// SHA-256 of the file's bytes as far as a picture of its size can reach (the bytes any decoding of it reads):
	/// of a whole file at any time, of another after Decode, reading on to that bound. Empty unless opened hashed.
	std::string Digest();

	std::size_t Read(std::uint8_t* to, std::size_t count) override;

private:
	/// Reads on from the file up to limit bytes in all into the head; false when reading failed.
	bool ReadHead(std::size_t limit);
	/// Reads the next bytes from the file past the head, hashing them; the count read.
	std::size_t ReadFile(std::uint8_t* to, std::size_t count);

	std::FILE* m_File;
	/// The first bytes of the file.
	std::string m_Head;
	/// Bytes handed to the decoder so far.
	std::uint64_t m_Offset;
	/// Bytes read from the file so far, the head's among them.
	std::uint64_t m_FileBytes;
	/// The most bytes of the file a picture of its size can take: nothing past it is read.
	std::uint64_t m_Bound;
	bool m_Whole;
	bool m_Hashed;
	sha256_ctx m_Hash;
	TPictureFormat m_Format;
	int m_Width;
	int m_Height;
};

#endif
