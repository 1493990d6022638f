#include "platform/PictureFile.h"

#include "media/MorvalethImage.h"
#include "media/PictureImage.h"
#include "media/PictureTexture.h"
#include "platform/FileSystem.h"
#include "platform/PngFile.h"

#include "support/PictureFiles.h"
#include "support/PictureWays.h"
#include "support/RunTimes.h"
#include "support/TestSupport.h"

#include <guichan/image.hpp>
#include <nettle/sha2.h>
#include <png.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Pixels of a picture file decoded by libpng's simplified reader, which shares nothing of the game's own reading
// but the inflating: 8-bit RGBA words as the game packs them; empty when it refuses the file.
std::vector<std::uint32_t> ReferencePixels(const std::string& png)
{
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
		return {};
	image.format = PNG_FORMAT_RGBA;
	std::vector<std::uint32_t> words(std::size_t(image.width) * image.height);
	if (!png_image_finish_read(&image, nullptr, words.data(), 0, nullptr))
		words.clear();
	return words;
}

std::vector<std::uint32_t> Words(const TPicturePixels& pixels)
{
	return std::vector<std::uint32_t>(pixels.words.get(),
		pixels.words.get() + std::size_t(pixels.width) * pixels.height);
}

class PictureFile : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(CreateDirectories(m_Dir / "System")); }

	// The path every way into a picture is given: the skin's own name in the temporary folder.
	std::string PicturePath() const { return m_Dir / "System/window.png"; }

	// Writes the bytes as the picture and loads them through every way into a picture, the script picture into a
	// fresh store; the names of the ways that took it, and the most the resident memory rose over any of them.
	std::vector<std::string> LoadEverywhere(const std::string& bytes, double& peakMegabytes)
	{
		WriteFile(PicturePath(), bytes);
		TMorvalethImage scripts;
		std::vector<std::string> took;
		peakMegabytes = 0;
		for (const TPictureWay& way : PictureWays()) {
			const TPeakMemory peak;
			if (way.load(TPicturePlace{m_Dir.Path(), PicturePath(), &scripts}).took)
				took.push_back(way.name);
			peakMegabytes = std::max(peakMegabytes, peak.RiseMegabytes());
		}
		return took;
	}

	TTempDir m_Dir;
};

// The bytes of an RGBA PNG of random pixels, which no compression shrinks: 2 MiB and more.
std::string NoisePng(const std::string& path, unsigned seed)
{
	const int width = 800;
	const int height = 700;
	std::mt19937 random(seed);
	std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
	for (std::uint8_t& byte : rgba)
		byte = std::uint8_t(random());
	return WritePng(path, width, height, 4, rgba.data()) ? ReadFile(path) : std::string();
}

// PNGs of every colour type and bit depth, plain and interlaced, with and without a transparent colour or entry.
std::vector<TPngLayout> EveryLayout()
{
	std::vector<TPngLayout> layouts;
	const struct
	{
		int colourType;
		std::vector<int> depths;
	} kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
	for (const auto& kind : kinds)
		for (int depth : kind.depths)
			for (int variant = 0; variant < 4; ++variant) {
				TPngLayout layout;
				layout.width = 13;
				layout.height = 7;
				layout.colourType = kind.colourType;
				layout.bitDepth = depth;
				layout.interlaced = variant & 1;
				layout.transparent = (variant & 2) && !(kind.colourType & 4);
				layout.text = variant == 3;
				layouts.push_back(layout);
			}
	return layouts;
}
}

// Every layout a PNG may have decodes to the pixels an independent reading gives (16-bit samples cut to their high
// byte, where that reading would convert them), and a JPEG of every kind kept to opaque pixels of its sides.
TEST_F(PictureFile, PicturesOfEveryLayoutDecodeToTheirPixels)
{
	for (const TPngLayout& layout : EveryLayout()) {
		const std::string png = PngBytes(layout, 5);
		SCOPED_TRACE(testing::Message() << "colour type " << layout.colourType << ", depth " << layout.bitDepth
			<< (layout.interlaced ? ", interlaced" : "") << (layout.transparent ? ", transparent" : ""));
		WriteFile(PicturePath(), png);
		TPictureFile file;
		TPicturePixels pixels;
		ASSERT_TRUE(file.Open(PicturePath(), PICTURE_LIMITS) && file.Decode(pixels));
		EXPECT_EQ(layout.transparent, pixels.keyed);
		if (layout.bitDepth < 16) {
			EXPECT_EQ(ReferencePixels(png), Words(pixels));
		}
	}
	for (bool progressive : {false, true})
		for (bool grey : {false, true}) {
			WriteFile(PicturePath(), JpegBytes(21, 9, 3, progressive, grey));
			TPictureFile file;
			TPicturePixels pixels;
			ASSERT_TRUE(file.Open(PicturePath(), PICTURE_LIMITS) && file.Decode(pixels));
			EXPECT_EQ(std::make_pair(21, 9), std::make_pair(pixels.width, pixels.height));
			for (std::uint32_t word : Words(pixels))
				ASSERT_EQ(0xFF000000u, word & 0xFF000000u);
		}
}

// A picture made transparent by a key shows its transparent pixels transparent black, as a key always showed, and
// one of a palette with translucent entries keeps their colours.
TEST_F(PictureFile, KeyedTransparencyBecomesTransparentBlackInImages)
{
	TPngLayout layout;
	layout.colourType = 3;
	layout.transparent = true;
	const struct
	{
		const char* what;
		std::string png;
		bool keyed;
	} cases[] = {
		{"a palette with one transparent entry", PngBytes(layout), true},
		{"an RGB picture with a transparent colour", PngBytes(TPngLayout{4, 3, 2, 8, false, true, false}), true},
		{"an RGBA picture", PngBytes(TPngLayout{4, 3, 6, 8, false, false, false}), false},
	};
	for (const auto& c : cases) {
		WriteFile(PicturePath(), c.png);
		TPictureFile file;
		TPicturePixels pixels;
		ASSERT_TRUE(file.Open(PicturePath(), PICTURE_LIMITS) && file.Decode(pixels)) << c.what;
		EXPECT_EQ(c.keyed, pixels.keyed) << c.what;
		const std::vector<std::uint32_t> decoded = Words(pixels);
		TPictureFile again;
		ASSERT_TRUE(again.Open(PicturePath(), PICTURE_LIMITS));
		std::unique_ptr<gcn::Image> image = DecodeTextureImage(again);
		ASSERT_TRUE(image) << c.what;
		for (int i = 0; i < 12; ++i) {
			const gcn::Color colour = image->getPixel(i % 4, i / 4);
			const std::uint32_t packed = colour.r | (colour.g << 8) | (colour.b << 16) | (std::uint32_t(colour.a) << 24);
			const bool clear = (decoded[i] >> 24) == 0 && c.keyed;
			const bool magenta = decoded[i] == 0xFFFF00FF;
			EXPECT_EQ(clear || magenta ? 0u : decoded[i], packed) << c.what << ", pixel " << i;
		}
	}
}

// A PNG or a JPEG loads at every way into a picture (the icon only at 32 x 32), with megabytes of other data before
// its pixels or as an ordinary encoder's progressive JPEG, and no damaged file crashes, holds or leaks the game at
// any of them: each refuses it, for no more memory than its data holds. Either way nothing is printed on the
// standard error, and a refusal is said once by each way that logs one.
TEST_F(PictureFile, EveryWayTakesPicturesAndRefusesDamagedFilesQuietly)
{
	struct TCase
	{
		const char* what;
		std::string bytes;
		bool valid;
		bool icon;
	};
	const std::size_t prelude = std::size_t(16) << 20;
	std::vector<TCase> cases = {
		{"a 32 x 32 PNG", PlainPng(32, 32, 0x336699), true, true},
		{"a 16-bit interlaced grey PNG", PngBytes(TPngLayout{40, 30, 0, 16, true, true, true}), true, false},
		{"a 32 x 32 JPEG", JpegBytes(32, 32), true, true},
		{"a progressive grey JPEG", JpegBytes(50, 20, 1, true, true), true, false},
		{"a 32 x 32 PNG with 16 MiB of text before its pixels",
			PngWithChunksBeforePixels(PlainPng(32, 32, 0x336699), prelude), true, true},
		{"a 32 x 32 JPEG with 16 MiB of segments before its frame header",
			JpegWithSegmentsBeforeFrame(JpegBytes(32, 32), prelude), true, true},
		{"libjpeg's own progressive JPEG", OrdinaryProgressiveJpeg(64, 48, 0), true, false},
		{"an optimised progressive JPEG", OrdinaryProgressiveJpeg(64, 48, 1), true, false},
		{"a JPEG of 32 scans", ManyScanJpeg(64, 48, 32), true, false},
		{"an arithmetic-coded JPEG", ArithmeticJpeg(64, 48, false), true, false},
		{"an arithmetic-coded JPEG whose data ends at once, as a flat picture's does",
			ArithmeticJpeg(64, 48, true), true, false},
		{"a JPEG of 33 scans", ManyScanJpeg(64, 48, 33), false, false},
		{"an interlaced PNG of 41 bytes that claims 16383 x 16383", PngCutInPixels(ZeroPng(16383, 16383, true), 0),
			false, false},
		{"an interlaced PNG that claims 16383 x 16383 and ends in its first pass",
			PngCutInPixels(ZeroPng(16383, 16383, true), 64), false, false},
	};
	for (TDamagedPicture& damaged : DamagedPictures())
		cases.push_back({damaged.what, std::move(damaged.bytes), false, false});
	TCapturedLog log;
	for (const TCase& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<std::string> expected;
		for (const TPictureWay& way : PictureWays())
			if (c.valid && (c.icon || !way.exact))
				expected.push_back(way.name);
		const std::string before = log.Text();
		std::vector<std::string> took;
		double peakMegabytes = 0;
		{
			const TCapturedStderr errors(m_Dir / "stderr.txt");
			took = LoadEverywhere(c.bytes, peakMegabytes);
			EXPECT_EQ("", errors.Text());
		}
		EXPECT_EQ(expected, took);
		// Whatever its header claims, a file costs what its data holds.
		EXPECT_LT(peakMegabytes, 100);
		// The script picture, the scenario picture, the power map and the skin each say so once.
		const std::string lines = log.Text().substr(before.size());
		EXPECT_EQ(c.valid ? 0 : 4, CountLines(lines, PicturePath())) << lines;
	}
}

// A valid picture is held once on its way: a picture made a texture is decoded into the pixels of its texture, the
// power map into its painted copy beside its file's bytes, and the field map holds no more than a band of rows on
// their way to its tiles, or an interlaced picture's rows as they wait for their last pass. (Without a window OpenGL
// holds nothing here.)
TEST_F(PictureFile, AValidPictureIsHeldOnceOnItsWay)
{
#if defined(__SANITIZE_ADDRESS__)
	GTEST_SKIP() << "the sanitizer keeps freed memory and adds its own: the memory resident is not what is held";
#endif
	// Megabytes of the picture's pixels; a 4096 x 4096 picture fills its texture.
	const double picture = 64;
	const std::map<std::string, std::pair<double, double>> mostPlainAndInterlaced = {
		{"the script picture", {1, 1}},
		{"the scenario picture", {1, 1}},
		{"the power map", {1, 1}},
		{"the field map", {0, 1}},
		{"the skin", {1, 1}},
	};
	for (bool interlaced : {false, true}) {
		WriteFile(PicturePath(), ZeroPng(4096, 4096, interlaced));
		TMorvalethImage scripts;
		for (const TPictureWay& way : PictureWays()) {
			const auto most = mostPlainAndInterlaced.find(way.name);
			if (most == mostPlainAndInterlaced.end())
				continue;
			const TPeakMemory peak;
			ASSERT_TRUE(way.load(TPicturePlace{m_Dir.Path(), PicturePath(), &scripts}).took) << way.name;
			EXPECT_LT(peak.RiseMegabytes(), (interlaced ? most->second.second : most->second.first) * picture + 16)
				<< way.name << (interlaced ? ", interlaced" : "");
		}
	}
}

// The digest of a picture covers the very bytes its pixels were decoded from, read once: a file replaced after it
// was opened still decodes to what was read, and one rewritten in place past its head gives a digest of the
// bytes read, both head and rest, which decode alike from any file that holds them.
TEST_F(PictureFile, TheDigestCoversTheBytesDecodedWhateverTheFileBecomes)
{
	const std::string first = PlainPng(20, 10, 0xFF0000);
	const std::string second = PlainPng(30, 40, 0x00FF00);
	const std::string path = m_Dir / "a.png";
	WriteFile(path, first);
	TPictureFile whole;
	ASSERT_TRUE(whole.Open(path, PICTURE_LIMITS, true));
	WriteFile(path, second);
	TPicturePixels pixels;
	ASSERT_TRUE(whole.Decode(pixels));
	EXPECT_EQ(std::make_pair(20, 10), std::make_pair(pixels.width, pixels.height));
	std::uint8_t sum[SHA256_DIGEST_SIZE];
	sha256_ctx context;
	sha256_init(&context);
	sha256_update(&context, first.size(), reinterpret_cast<const std::uint8_t*>(first.data()));
	sha256_digest(&context, sizeof sum, sum);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(sum), sizeof sum), whole.Digest());

	// A picture of noise, whose file runs past the head, rewritten in place once its head is read.
	const std::string large = NoisePng(m_Dir / "noise1.png", 1);
	const std::string other = NoisePng(m_Dir / "noise2.png", 2);
	ASSERT_GT(large.size(), std::size_t(2) << 20);
	WriteFile(path, large);
	TPictureFile longer;
	ASSERT_TRUE(longer.Open(path, PICTURE_LIMITS, true));
	ASSERT_FALSE(longer.IsWhole());
	{
		std::FILE* file = std::fopen(path.c_str(), "r+b");
		ASSERT_NE(nullptr, file);
		std::fwrite(other.data(), 1, other.size(), file);
		std::fclose(file);
	}
	TPicturePixels mixed;
	const bool decoded = longer.Decode(mixed);
	const std::string digest = longer.Digest();
	const std::string read = large.substr(0, std::size_t(1) << 20) + other.substr(std::size_t(1) << 20);
	WriteFile(m_Dir / "read.png", read);
	TPictureFile again;
	TPicturePixels same;
	ASSERT_TRUE(again.Open(m_Dir / "read.png", PICTURE_LIMITS, true));
	EXPECT_EQ(decoded, again.Decode(same));
	EXPECT_EQ(digest, again.Digest());
	if (decoded) {
		EXPECT_EQ(Words(mixed), Words(same));
	}
}

// A script picture whose file is swapped for another while scripts load it is never kept under the other's
// bytes: in store after store, the two pictures loaded afterwards from files of their own come out as themselves.
TEST_F(PictureFile, AScriptPictureSwappedWhileItLoadsIsKnownByTheBytesItWasDecodedFrom)
{
	const std::string first = m_Dir / "first.png";
	const std::string second = m_Dir / "second.png";
	WriteFile(first, PlainPng(10, 20, 0xFF0000));
	WriteFile(second, PlainPng(30, 40, 0x0000FF));
	const std::string swapped = m_Dir / "swapped.png";
	const std::string staging = m_Dir / "staging.png";
	std::atomic<bool> stop(false);
	std::thread writer([&] {
		for (int turn = 0; !stop; ++turn) {
			::unlink(staging.c_str());
			if (::link((turn % 2 ? second : first).c_str(), staging.c_str()) == 0)
				::rename(staging.c_str(), swapped.c_str());
		}
	});
	int wrong = 0;
	for (int round = 0; round < 400; ++round) {
		TMorvalethImage store;
		// A fresh store knows neither the name nor any picture yet.
		store.AddMyImage(swapped);
		for (const std::string& path : {first, second}) {
			int width = 0;
			int height = 0;
			store.GetMyImageSize(store.AddMyImage(path), width, height);
			wrong += width != (path == first ? 10 : 30);
		}
	}
	stop = true;
	writer.join();
	EXPECT_EQ(0, wrong);
}
