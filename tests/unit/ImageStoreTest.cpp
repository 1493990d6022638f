#include "media/MorvalethImage.h"
#include "media/PowerMapImage.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"

#include "support/NullGraphics.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>
#include <guichan/image.hpp>
#include <guichan/imageloader.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// ---- Power-map pictures drawn as text: '#' border, '.' open land, 'r' and 'b' two masters' colours.

const TPackedColor Border = 0xFF0000FF;
const TPackedColor Land = 0xFF808080;
const TPackedColor Red = 0xFF0000C0;
const TPackedColor Blue = 0xFFC00000;

struct TPicture
{
	int width;
	int height;
	std::vector<TPackedColor> pixels;
};

TPicture Picture(const std::vector<std::string>& rows)
{
	TPicture picture = {int(rows[0].size()), int(rows.size()), {}};
	for (const std::string& row : rows)
		for (char c : row)
			picture.pixels.push_back(c == '#' ? Border : c == 'r' ? Red : c == 'b' ? Blue : Land);
	return picture;
}

std::vector<std::string> Rows(const TPicture& picture)
{
	std::vector<std::string> rows;
	for (int y = 0; y < picture.height; ++y) {
		std::string row;
		for (int x = 0; x < picture.width; ++x) {
			const TPackedColor p = picture.pixels[y * picture.width + x];
			row += p == Border ? '#' : p == Red ? 'r' : p == Blue ? 'b' : '.';
		}
		rows.push_back(row);
	}
	return rows;
}

std::vector<std::string> Fill(const std::vector<std::string>& rows, int x, int y, TPackedColor colour)
{
	TPicture picture = Picture(rows);
	FloodFill(picture.pixels.data(), picture.width, picture.height, x, y, colour, Border);
	return Rows(picture);
}

// ---- Images without a texture, of the size a picture file's header gives.

class TSizedImage : public gcn::Image
{
public:
	TSizedImage(int width, int height) : m_Width(width), m_Height(height) { ++s_Alive; }
	~TSizedImage() override { --s_Alive; }
	void free() override {}
	int getWidth() const override { return m_Width; }
	int getHeight() const override { return m_Height; }
	gcn::Color getPixel(int, int) override { return gcn::Color(); }
	void putPixel(int, int, const gcn::Color&) override {}
	void convertToDisplayFormat() override {}

	static int s_Alive;

private:
	int m_Width;
	int m_Height;
};

int TSizedImage::s_Alive = 0;

class TSizedImageLoader : public gcn::ImageLoader
{
public:
	gcn::Image* load(const std::string& filename, bool) override
	{
		TPictureFile file;
		if (!file.Open(filename, PICTURE_LIMITS))
			throw GCN_EXCEPTION("Unable to load image file: " + filename);
		return new TSizedImage(file.Width(), file.Height());
	}
};

// One drawImage call: the source rectangle and the destination.
struct TDraw
{
	const gcn::Image* image;
	int srcX;
	int srcY;
	int dstX;
	int dstY;
	int width;
	int height;

	bool operator==(const TDraw& other) const
	{
		return image == other.image && srcX == other.srcX && srcY == other.srcY && dstX == other.dstX
			&& dstY == other.dstY && width == other.width && height == other.height;
	}
};

std::ostream& operator<<(std::ostream& out, const TDraw& draw)
{
	return out << "src (" << draw.srcX << ", " << draw.srcY << ") at (" << draw.dstX << ", " << draw.dstY
		<< ") size " << draw.width << " x " << draw.height;
}

// Graphics that only record the images drawn.
class TRecordingGraphics : public TNullGraphics
{
public:
	using gcn::Graphics::drawImage;
	void drawImage(const gcn::Image* image, int srcX, int srcY, int dstX, int dstY, int width, int height) override
	{
		m_Draws.push_back(TDraw{image, srcX, srcY, dstX, dstY, width, height});
	}

	// The source rectangle and destination of the only draw; a failure when there was not exactly one.
	TDraw Only() const
	{
		EXPECT_EQ(1u, m_Draws.size());
		return m_Draws.empty() ? TDraw{nullptr, -1, -1, -1, -1, -1, -1} : m_Draws.back();
	}

	std::vector<TDraw> m_Draws;
};

TDraw Source(int srcX, int srcY, int dstX, int dstY, int width, int height)
{
	return TDraw{nullptr, srcX, srcY, dstX, dstY, width, height};
}

// Compares everything but the image.
TDraw WithoutImage(TDraw draw)
{
	draw.image = nullptr;
	return draw;
}

// Bytes this process has read so far, from files and pipes alike.
long long BytesRead()
{
	std::FILE* io = std::fopen("/proc/self/io", "r");
	long long bytes = -1;
	if (io) {
		EXPECT_EQ(1, std::fscanf(io, "rchar: %lld", &bytes));
		std::fclose(io);
	}
	return bytes;
}

class ImageStore : public ::testing::Test
{
protected:
	void SetUp() override { gcn::Image::setImageLoader(&m_Loader); }
	void TearDown() override { gcn::Image::setImageLoader(nullptr); }

	// Writes a picture of the given size and colour in the temporary folder; returns its path.
	std::string Image(const std::string& name, int width, int height, std::uint32_t rgb = 0x808080)
	{
		WriteFile(m_Dir / name, PlainPng(width, height, rgb));
		return m_Dir / name;
	}

	// Sets the time the file in the temporary folder was last written to a fixed second and the nanoseconds given.
	void SetModified(const std::string& name, long nanoseconds)
	{
		const timespec written = {1000000000, nanoseconds};
		const timespec times[2] = {written, written};
		ASSERT_EQ(0, ::utimensat(AT_FDCWD, (m_Dir / name).c_str(), times, 0)) << name;
	}

	TTempDir m_Dir;
	TSizedImageLoader m_Loader;
	TRecordingGraphics m_Graphics;
};
}

// ---- Flood fill

TEST(FloodFill, FillsTheSeedsRegionUpToBordersAndItsOwnColour)
{
	struct TCase
	{
		const char* name;
		std::vector<std::string> map;
		int x;
		int y;
		TPackedColor colour;
		std::vector<std::string> filled;
	};
	const std::vector<std::string> halves = {"...#...", "...#...", "...#..."};
	const std::vector<std::string> left = {"rrr#...", "rrr#...", "rrr#..."};
	const std::vector<std::string> right = {"...#rrr", "...#rrr", "...#rrr"};
	const std::vector<std::string> small = {"...", "..."};
	const TCase cases[] = {
		{"enclosed region", {"#######", "#...#..", "#.#.#..", "#...###", "#######"}, 1, 1, Red,
			{"#######", "#rrr#..", "#r#r#..", "#rrr###", "#######"}},
		{"top left corner", halves, 0, 0, Red, left},
		{"bottom right corner", halves, 6, 2, Red, right},
		{"bottom left corner", halves, 0, 2, Red, left},
		{"top right corner", halves, 6, 0, Red, right},
		{"seed on a border", halves, 3, 0, Red, halves},
		{"seed right of the picture", small, 3, 0, Red, small},
		{"seed above the picture", small, 0, -1, Red, small},
		{"seed left of the picture", small, -1, 1, Red, small},
		{"seed below the picture", small, 1, 2, Red, small},
		{"regions touching at a corner", {"..#####", "..#####", "##..###", "##..###"}, 0, 0, Red,
			{"rr#####", "rr#####", "##..###", "##..###"}},
		{"passages turning up and down",
			{"..#....#.", "#.#.##.#.", "#.#..#.#.", "#.##.#.#.", "#....#...", "######.##"}, 0, 0, Red,
			{"rr#rrrr#r", "#r#r##r#r", "#r#rr#r#r", "#r##r#r#r", "#rrrr#rrr", "######r##"}},
		// Another master's colour is open land to this fill; its own colour stops it like a border.
		{"over another colour", {"..#...", "rr#..."}, 0, 0, Blue, {"bb#...", "bb#..."}},
		{"on its own colour", {"..#...", "rr#..."}, 0, 1, Red, {"..#...", "rr#..."}},
	};
	for (const TCase& c : cases)
		EXPECT_EQ(c.filled, Fill(c.map, c.x, c.y, c.colour)) << c.name;
}

TEST(FloodFill, FollowsALongWindingPassageThroughALargePicture)
{
	const int width = 1000;
	const int height = 700;
	TPicture picture = {width, height, std::vector<TPackedColor>(std::size_t(width) * height, Land)};
	// Walls on every odd column, open alternately at the bottom and at the top: one passage snakes
	// through the whole picture.
	int walls = 0;
	for (int x = 1; x < width; x += 2)
		for (int y = (x / 2) % 2 == 0 ? 0 : 1; y < ((x / 2) % 2 == 0 ? height - 1 : height); ++y, ++walls)
			picture.pixels[std::size_t(y) * width + x] = Border;
	FloodFill(picture.pixels.data(), width, height, 0, 0, Red, Border);
	int filled = 0;
	for (TPackedColor p : picture.pixels)
		filled += p == Red;
	EXPECT_EQ(width * height - walls, filled);
}

// ---- Field-map tiles

TEST(FieldMapTiles, TileSidesArePowersOfTwoFromSixteenUpToHalfTheLargestTexture)
{
	// Picture width and height, largest texture, and the tiles' width, height, columns and rows.
	const int cases[][7] = {{20, 10, 16384, 32, 16, 1, 1}, {16, 3, 16384, 16, 16, 1, 1},
		{1000, 700, 1024, 512, 512, 2, 2}, {1000, 700, 2048, 1024, 1024, 1, 1}, {5000, 100, 4096, 2048, 128, 3, 1}};
	for (const auto& c : cases) {
		const TTileLayout layout = FieldMapTileLayout(c[0], c[1], c[2]);
		EXPECT_EQ((std::vector<int>{c[3], c[4], c[5], c[6]}),
			(std::vector<int>{layout.tileWidth, layout.tileHeight, layout.across, layout.down})) << c[0] << " x " << c[1];
	}
}

// ---- The store's indices and cells (images without textures)

TEST_F(ImageStore, ListLoadersHandOutPositionsAndNothingForAFileThatDoesNotLoad)
{
	TCapturedLog log;
	TMorvalethImage store;
	Image("flag_a.png", 96, 40);
	Image("flag_b.png", 64, 32);
	EXPECT_EQ(0, store.LoadFlagImage(m_Dir.Path(), "flag_a.png"));
	EXPECT_EQ(-1, store.LoadFlagImage(m_Dir.Path(), "missing.png"));
	EXPECT_EQ(1, store.LoadFlagImage(m_Dir.Path(), "flag_b.png"));
	EXPECT_EQ(1, log.CountLines("TMorvalethImage::RefuseUnloadable:"));
	EXPECT_EQ(1, log.CountLines("Failed to load image " + (m_Dir / "missing.png")));
	// A pipe under a picture's name is refused as a missing picture is, never waited on.
	ASSERT_EQ(0, ::mkfifo((m_Dir / "pipe.png").c_str(), 0600));
	EXPECT_EQ(-1, store.LoadFlagImage(m_Dir.Path(), "pipe.png"));
	EXPECT_FALSE(store.LoadPowerMap(m_Dir / "pipe.png"));
	EXPECT_FALSE(store.LoadFieldMapImage(m_Dir / "pipe.png"));
	EXPECT_EQ(1, log.CountLines("Failed to load image " + (m_Dir / "pipe.png")));
	EXPECT_EQ(0, store.LoadFaceImage(m_Dir.Path(), "flag_a.png"));
	EXPECT_EQ(0, store.LoadCharaImage(m_Dir.Path(), "flag_b.png"));
	EXPECT_EQ(0, store.LoadEffectImage(m_Dir / "flag_b.png"));
}

TEST_F(ImageStore, CellsAreCutFromTheirSheetsAndCallsThatCannotBeCutDrawNothing)
{
	TCapturedLog log;
	TMorvalethImage store;
	store.DrawMapChip(&m_Graphics, 0, 0, 0);
	store.DrawMapObj(&m_Graphics, 0, 0, 3);
	EXPECT_EQ(1, log.CountLines("map chip image is null"));
	EXPECT_EQ(1, log.CountLines("map obj image is null"));
	Image("flag.png", 96, 40);
	Image("narrow.png", 20, 40);
	ASSERT_EQ(0, store.LoadFlagImage(m_Dir.Path(), "flag.png"));
	ASSERT_EQ(1, store.LoadFlagImage(m_Dir.Path(), "narrow.png"));
	ASSERT_TRUE(store.LoadMapChipImage(Image("BMAPCHAR.png", 320, 64)));
	// A sheet narrower than one cell has every object out of range.
	ASSERT_TRUE(store.LoadMapObjImage(Image("BMAPOBJ.png", 16, 64)));
	ASSERT_EQ(0, store.LoadEffectImage(Image("effect.png", 192, 96)));
	TMorvalethImage* const s = &store;
	gcn::Graphics* const g = &m_Graphics;
	const TDraw nothing = Source(-1, -1, -1, -1, -1, -1);
	const char* const effectRange = "Error effect image out of range";
	const char* const effectSize = "Error effect image invalid size for animation";
	struct TCase
	{
		const char* what;
		std::function<void()> draw;
		TDraw source;
		const char* logged;
	};
	const TCase cases[] = {
		// Flag frames are 32 pixels wide, full height, and cycle; a flag narrower than a frame, or none (a master
		// without one has -1), draws nothing.
		{"flag frame 4", [=] { s->DrawFlag(g, 5, 6, 0, 4); }, Source(32, 0, 5, 6, 32, 40), nullptr},
		{"flag frame -1", [=] { s->DrawFlag(g, 5, 6, 0, -1); }, Source(64, 0, 5, 6, 32, 40), nullptr},
		{"narrow flag", [=] { s->DrawFlag(g, 0, 0, 1, 0); }, nothing, nullptr},
		{"no flag", [=] { s->DrawFlag(g, 0, 0, -1, 0); }, nothing, nullptr},
		{"flag past the list", [=] { s->DrawFlag(g, 0, 0, 2, 0); }, nothing, nullptr},
		// Map chips are cut row by row.
		{"chip 0", [=] { s->DrawMapChip(g, 1, 2, 0); }, Source(0, 0, 1, 2, 32, 32), nullptr},
		{"chip 9", [=] { s->DrawMapChip(g, 1, 2, 9); }, Source(288, 0, 1, 2, 32, 32), nullptr},
		{"chip 10", [=] { s->DrawMapChip(g, 1, 2, 10); }, Source(0, 32, 1, 2, 32, 32), nullptr},
		{"chip 19", [=] { s->DrawMapChip(g, 1, 2, 19); }, Source(288, 32, 1, 2, 32, 32), nullptr},
		{"chip 20", [=] { s->DrawMapChip(g, 1, 2, 20); }, nothing, "Warning map chip index out of range 20"},
		{"chip -1", [=] { s->DrawMapChip(g, 1, 2, -1); }, nothing, "Warning map chip index out of range -1"},
		{"object 0", [=] { s->DrawMapObj(g, 0, 0, 0); }, nothing, "map obj index out of range 0"},
		// Effect frames wrap within their row.
		{"effect frame 5", [=] { s->DrawEffect(g, 7, 8, 0, 48, 32, 5, 2); }, Source(48, 64, 7, 8, 48, 32), nullptr},
		{"effect frame -1", [=] { s->DrawEffect(g, 7, 8, 0, 48, 32, -1, 0); }, Source(144, 0, 7, 8, 48, 32), nullptr},
		{"effect past the list", [=] { s->DrawEffect(g, 0, 0, 1, 48, 32, 0, 0); }, nothing, effectRange},
		{"effect -1", [=] { s->DrawEffect(g, 0, 0, -1, 48, 32, 0, 0); }, nothing, effectRange},
		{"effect frame wider than the image", [=] { s->DrawEffect(g, 0, 0, 0, 200, 32, 0, 0); }, nothing, effectSize},
		{"effect frame of no width", [=] { s->DrawEffect(g, 0, 0, 0, 0, 32, 0, 0); }, nothing, effectSize},
		{"effect frame of no height", [=] { s->DrawEffect(g, 0, 0, 0, 48, 0, 0, 0); }, nothing, effectSize},
		{"effect row past the image", [=] { s->DrawEffect(g, 0, 0, 0, 48, 32, 0, 3); }, nothing, nullptr},
		{"effect row -1", [=] { s->DrawEffect(g, 0, 0, 0, 48, 32, 0, -1); }, nothing, nullptr},
	};
	for (const TCase& c : cases) {
		m_Graphics.m_Draws.clear();
		const int logged = c.logged ? log.CountLines(c.logged) : 0;
		c.draw();
		if (c.source.width == -1) {
			EXPECT_TRUE(m_Graphics.m_Draws.empty()) << c.what;
		} else {
			EXPECT_EQ(c.source, WithoutImage(m_Graphics.Only())) << c.what;
		}
		if (c.logged) {
			EXPECT_EQ(logged + 1, log.CountLines(c.logged)) << c.what;
		}
	}
	int width = 0;
	int height = 0;
	store.GetEffectImageSize(0, width, height);
	EXPECT_EQ(std::make_pair(192, 96), std::make_pair(width, height));
}

TEST_F(ImageStore, WholeImagesDrawAtTheirOwnSizeAndBadIndicesDrawNothing)
{
	TMorvalethImage store;
	Image("face.png", 96, 96);
	Image("chip.png", 32, 32);
	ASSERT_EQ(0, store.LoadFaceImage(m_Dir.Path(), "face.png"));
	ASSERT_EQ(0, store.LoadCharaImage(m_Dir.Path(), "chip.png"));
	ASSERT_EQ(0, store.AddMyImage(m_Dir / "chip.png"));
	store.DrawFace(&m_Graphics, 3, 4, 0);
	EXPECT_EQ(Source(0, 0, 3, 4, 96, 96), WithoutImage(m_Graphics.Only()));
	m_Graphics.m_Draws.clear();
	store.DrawChara(&m_Graphics, 3, 4, 0);
	store.DrawMyImage(&m_Graphics, 3, 4, 0);
	store.DrawFaceOrChara(&m_Graphics, 3, 4, 0, -1);
	EXPECT_EQ(3u, m_Graphics.m_Draws.size());
	m_Graphics.m_Draws.clear();

	for (int bad : {-1, 1, 1000}) {
		store.DrawFace(&m_Graphics, 0, 0, bad);
		store.DrawChara(&m_Graphics, 0, 0, bad);
		store.DrawMyImage(&m_Graphics, 0, 0, bad);
		store.DrawAreaNameCentred(&m_Graphics, 0, 0, bad);
		store.DrawFaceScaled(&m_Graphics, 0, 0, bad, 128, 128);
		store.DrawCharaScaled(&m_Graphics, 0, 0, bad, 128, 128);
		store.DrawMyImageScaled(&m_Graphics, 0, 0, bad, 128, 128);
		store.DrawFaceOrChara(&m_Graphics, 0, 0, bad, bad);
		store.DrawFaceOrChara(&m_Graphics, 0, 0, -1, bad);
		int width = 5;
		int height = 5;
		store.GetMyImageSize(bad, width, height);
		EXPECT_EQ(0, width + height);
		store.GetEffectImageSize(bad, width, height);
		EXPECT_EQ(0, width + height);
	}
	store.DrawStatusChip(&m_Graphics, 0, 0, -1);
	store.DrawStatusChip(&m_Graphics, 0, 0, 2);
	EXPECT_EQ(nullptr, store.GetCommandImage(-1));
	EXPECT_EQ(nullptr, store.GetCommandImage(COMMAND_COUNT));
	EXPECT_TRUE(m_Graphics.m_Draws.empty());
}

// One picture is one image, whatever name leads to its file: doubled slashes, "." and ".." steps, a path
// relative to the working folder, other ASCII case, a symbolic link. Another file is another image.
TEST_F(ImageStore, ScriptImagesAreLoadedOncePerFileWhateverItsNameAndFailuresAreRetried)
{
	TMorvalethImage store;
	Image("a.png", 10, 20);
	ASSERT_TRUE(CreateDirectories(m_Dir / "sub"));
	ASSERT_EQ(0, ::symlink((m_Dir / "a.png").c_str(), (m_Dir / "link.png").c_str()));
	const TScopedCwd cwd(m_Dir.Path());
	const std::string dir = m_Dir.Path();
	for (const std::string& name : {dir + "/a.png", dir + "/a.png", dir + "//a.png", dir + "/./a.png",
			dir + "/sub/../a.png", dir + "/sub//.././/a.png", std::string("a.png"), std::string("./a.png"),
			std::string("sub/../a.png"), dir + "/A.PNG", dir + "/link.png"})
		EXPECT_EQ(0, store.AddMyImage(name)) << name;
	EXPECT_EQ(-1, store.AddMyImage(m_Dir / "b.png"));
	Image("b.png", 30, 40);
	EXPECT_EQ(1, store.AddMyImage(m_Dir / "b.png"));
	int width = 0;
	int height = 0;
	store.GetMyImageSize(1, width, height);
	EXPECT_EQ(30, width);
	EXPECT_EQ(40, height);
}

// A path loaded before keeps its index without a look at the file. Any other path is known by its file's bytes:
// a picture written anew, touched or copied under new names is one texture, and another picture is loaded anew
// whatever it shares with an earlier one (its size, its time, even its inode, reused here by writing over the
// loaded file in place under a new name and setting its time back). Indices handed out keep their pictures.
TEST_F(ImageStore, AScriptImageIsKnownByItsPathThenByItsBytes)
{
	enum TChange
	{
		None,
		MovedTo,
		CopiedTo,
		WrittenOver
	};
	const struct
	{
		const char* what;
		TChange change;
		std::string name;
		std::string content;
		int index;
		int width;
		int height;
	} cases[] = {
		{"a new name of the unchanged file, its old name removed", MovedTo, "b.png", "", 0, 10, 20},
		{"a copy under a new name", CopiedTo, "copy.png", "", 0, 10, 20},
		{"another picture of the same sides and time written over it in place, under a new name", WrittenOver,
			"c.png", PlainPng(10, 20, 0x123456), 1, 10, 20},
		{"another picture written over a path loaded before", WrittenOver, "c.png", PlainPng(300, 40, 0), 1, 10, 20},
		{"that picture under a new name", CopiedTo, "d.png", "", 2, 300, 40},
		{"the first picture again under a new name", WrittenOver, "e.png", PlainPng(10, 20, 0x808080), 0, 10, 20},
		{"the first picture written anew under the name last loaded", WrittenOver, "e.png", PlainPng(10, 20, 0x808080),
			0, 10, 20},
	};
	TMorvalethImage store;
	std::string name = "a.png";
	Image(name, 10, 20);
	SetModified(name, 0);
	ASSERT_EQ(0, store.AddMyImage(m_Dir / name));
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		if (c.change == CopiedTo)
			WriteFile(m_Dir / c.name, ReadFile(m_Dir / name));
		if ((c.change == MovedTo || c.change == WrittenOver) && c.name != name) {
			ASSERT_EQ(0, ::link((m_Dir / name).c_str(), (m_Dir / c.name).c_str()));
		}
		if (c.change == MovedTo) {
			ASSERT_EQ(0, ::unlink((m_Dir / name).c_str()));
		}
		if (c.change == WrittenOver) {
			WriteFile(m_Dir / c.name, c.content);
			SetModified(c.name, 0);
		}
		name = c.name;
		EXPECT_EQ(c.index, store.AddMyImage(m_Dir / name));
		int width = 0;
		int height = 0;
		store.GetMyImageSize(c.index, width, height);
		EXPECT_EQ(std::make_pair(c.width, c.height), std::make_pair(width, height));
	}
}

// Script images are held in textures of sides rounded up to powers of two (a 513 x 257 picture takes 1024 x 512 x
// 4 bytes, 2 MiB), each counted at SCRIPT_IMAGE_LEAST_BYTES at the least for what a texture costs beside its texels,
// and stop at 1 GiB together: past it a load is refused, with nothing kept of it, while paths and pictures loaded
// before are still given.
TEST_F(ImageStore, ScriptImagesStopAtTheirBoundInTextureBytes)
{
	TMorvalethImage store;
	// The large pictures leave 2 MiB, which holds only so many 1 x 1 pictures.
	const int large = int(SCRIPT_IMAGE_TEXTURE_BYTES / (1024 * 512 * 4)) - 1;
	const int fit = large + int((1024 * 512 * 4) / SCRIPT_IMAGE_LEAST_BYTES);
	bool pastBound = true;
	for (int i = 0; i <= fit; ++i) {
		const std::string name = Image("p" + std::to_string(i), i < large ? 513 : 1, i < large ? 257 : 1, i);
		EXPECT_EQ(i < fit ? i : -1, store.AddMyImage(name, &pastBound)) << i;
		ASSERT_EQ(i == fit, pastBound) << i;
	}
	Image("copy", 513, 257, 0);
	EXPECT_EQ(0, store.AddMyImage(m_Dir / "copy", &pastBound));
	EXPECT_EQ(fit - 1, store.AddMyImage(m_Dir / ("p" + std::to_string(fit - 1)), &pastBound));
	EXPECT_FALSE(pastBound);
	// A file longer than a usual picture is known only once decoded: past the bound it is decoded only when a
	// picture of its sides was loaded (and then refused, as these bytes differ from any loaded), else refused after
	// its head.
	for (const auto& sides : {std::make_pair(513, 257), std::make_pair(600, 300)}) {
		// Two megabytes of text before its pixels take the file past a usual picture's.
		const std::string name = m_Dir / "long";
		WriteFile(name, PngWithChunksBeforePixels(PlainPng(sides.first, sides.second, 0xABCDEF), std::size_t(2) << 20));
		const long long before = BytesRead();
		EXPECT_EQ(-1, store.AddMyImage(name, &pastBound));
		EXPECT_TRUE(pastBound);
		EXPECT_EQ(sides.first == 513, BytesRead() - before > (off_t(3) << 19)) << sides.first;
	}
}

// The names kept of script images stop at SCRIPT_IMAGE_NAME_BYTES: a name kept gives its picture without a look at
// the file, and any other still finds it by the file's bytes, at every load.
TEST_F(ImageStore, TheNamesKeptOfScriptImagesStopAtTheirBound)
{
	TMorvalethImage store;
	Image("a.png", 10, 20);
	// Names of 3,500 bytes to 3,760, each its own: a step into and out of a folder for each digit of its number,
	// then steps into and out of a folder of a long name.
	const std::size_t nameBytes = 3500;
	const std::string longName(250, 'x');
	ASSERT_TRUE(CreateDirectories(m_Dir / longName));
	std::vector<std::string> names;
	while (names.size() <= SCRIPT_IMAGE_NAME_BYTES / nameBytes) {
		std::string name = m_Dir.Path() + "/";
		for (char digit : std::to_string(names.size())) {
			ASSERT_TRUE(CreateDirectories(m_Dir / std::string(1, digit)));
			name += std::string(1, digit) + "/../";
		}
		while (name.size() < nameBytes)
			name += longName + "/../";
		names.push_back(name + "a.png");
		ASSERT_EQ(0, store.AddMyImage(names.back())) << names.size();
	}
	RemoveFile(m_Dir / "a.png");
	std::size_t kept = 0;
	while (kept < names.size() && store.AddMyImage(names[kept]) == 0)
		++kept;
	EXPECT_GT(kept, names.size() / 2);
	EXPECT_LT(kept, names.size());
	for (std::size_t i = kept; i < names.size(); ++i)
		EXPECT_EQ(-1, store.AddMyImage(names[i])) << "name " << i << " looks at the file";
}

// A file is judged by its first bytes: one that holds no picture is refused after them, however large it is or
// however long it reads on, and a pipe is not waited on. A picture is read no further than its decoding reads, so
// that one with a gigabyte after it is loaded, and known under a new name, after its first megabyte, however far a
// picture of its sides could reach.
TEST_F(ImageStore, AScriptImageFileIsReadNoFurtherThanItsPicture)
{
	TCapturedLog log;
	const std::string sparse = m_Dir / "sparse.png";
	const std::string tail = m_Dir / "tail.png";
	WriteFile(tail, ZeroPng(2048, 2048));
	WriteFile(sparse, "");
	ASSERT_EQ(0, ::truncate(sparse.c_str(), off_t(1) << 30));
	ASSERT_EQ(0, ::truncate(tail.c_str(), off_t(1) << 30));
	ASSERT_EQ(0, ::link(tail.c_str(), (m_Dir / "tail2.png").c_str()));
	const std::string pipe = m_Dir / "pipe.png";
	ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
	const struct
	{
		const char* what;
		std::string path;
		int index;
	} cases[] = {
		{"a sparse gigabyte", sparse, -1},
		{"a picture with a gigabyte after it", tail, 0},
		{"that picture under another name", m_Dir / "tail2.png", 0},
		{"a file that reports no size and reads on for hundreds of gigabytes", "/proc/self/pagemap", -1},
		{"a pipe, which no writer will ever end", pipe, -1},
	};
	TMorvalethImage store;
	for (const auto& c : cases) {
		const long long before = BytesRead();
		EXPECT_EQ(c.index, store.AddMyImage(c.path)) << c.what;
		EXPECT_LT(BytesRead() - before, 2 << 20) << c.what;
		EXPECT_EQ(c.index >= 0 ? 0 : 1, log.CountLines("Failed to load image " + c.path)) << c.what;
	}
}

TEST_F(ImageStore, TheStoreDeletesWhatItOwnsAndRefusesWhatItDoesNot)
{
	TCapturedLog log;
	const int alive = TSizedImage::s_Alive;
	TSizedImage stranger(1, 1);
	{
		TMorvalethImage store;
		gcn::Image* mine = store.LoadMyImage(Image("a.png", 1, 1));
		store.LoadFlagImage(m_Dir.Path(), "a.png");
		store.LoadMapChipImage(m_Dir / "a.png");
		EXPECT_EQ(alive + 4, TSizedImage::s_Alive);
		store.RemoveMyImage(&stranger);
		EXPECT_EQ(1, log.CountLines("TMorvalethImage::RemoveMyImage:"));
		EXPECT_EQ(1, log.CountLines("存在しない画像を削除しようとしました。"));
		EXPECT_EQ(alive + 4, TSizedImage::s_Alive);
		store.RemoveMyImage(mine);
		EXPECT_EQ(alive + 3, TSizedImage::s_Alive);
		store.RemoveMyImage(mine);
		EXPECT_EQ(2, log.CountLines("存在しない画像を削除しようとしました。"));
	}
	EXPECT_EQ(alive + 1, TSizedImage::s_Alive);
}

TEST_F(ImageStore, CommandImagesFallBackToTheSystemFolderAndStatusChipsDoNot)
{
	TCapturedLog log;
	TMorvalethImage store;
	store.m_ScenarioDir = m_Dir / "Scenario";
	store.m_SystemDir = m_Dir / "System";
	CreateDirectories(store.m_ScenarioDir + "/System");
	CreateDirectories(store.m_SystemDir);
	const char* const names[] = {"command_wait.png", "command_move.png", "command_attack.png", "command_magic.png",
		"command_special.png", "command_charge.png", "command_redo.png", "command_redo2.png", "command_runaway.png"};
	for (const char* name : names)
		Image(std::string(name == std::string("command_move.png") ? "System/" : "Scenario/System/") + name, 40,
			40);
	Image("System/chip_defense.png", 32, 32);
	Image("System/chip_departure.png", 32, 32);

	EXPECT_TRUE(store.LoadCommandImages());
	EXPECT_EQ(1, log.CountLines("Failed to load image"));
	EXPECT_EQ(1, log.CountLines(store.m_ScenarioDir + "/System/command_move.png"));
	for (int command = 0; command < COMMAND_COUNT; ++command)
		EXPECT_NE(nullptr, store.GetCommandImage(command));
	EXPECT_FALSE(store.LoadStatusChips());

	RemoveFile(m_Dir / "System/command_move.png");
	TMorvalethImage another;
	another.m_ScenarioDir = store.m_ScenarioDir;
	another.m_SystemDir = store.m_SystemDir;
	EXPECT_FALSE(another.LoadCommandImages());
	EXPECT_NE(nullptr, another.GetCommandImage(COMMAND_WAIT));
	EXPECT_EQ(nullptr, another.GetCommandImage(COMMAND_ATTACK));
}

TEST_F(ImageStore, PowerAndFieldMapsWithoutAPictureGiveNothing)
{
	TCapturedLog log;
	TMorvalethImage store;
	store.InitPowerMap();
	store.PaintPowerMap(Red, std::vector<point_t>(1));
	EXPECT_EQ(nullptr, store.GetPowerMap());
	EXPECT_EQ(1, log.CountLines("TMorvalethImage::InitPowerMap:"));
	EXPECT_FALSE(store.LoadPowerMap(m_Dir / "missing.png"));
	EXPECT_EQ(1, log.CountLines("failed to load " + (m_Dir / "missing.png")));
	const std::string before = log.Text();
	EXPECT_FALSE(store.LoadFieldMapImage(m_Dir / "missing.png"));
	EXPECT_TRUE(store.m_FieldMapTiles.empty());
	EXPECT_EQ(before, log.Text());
}

TEST(PackedColor, RedIsTheLowByteAndAlphaTheHighOne)
{
	const gcn::Color colour = ColorFromPacked(0x80402010);
	EXPECT_EQ(0x10, colour.r);
	EXPECT_EQ(0x20, colour.g);
	EXPECT_EQ(0x40, colour.b);
	EXPECT_EQ(0x80, colour.a);
}
