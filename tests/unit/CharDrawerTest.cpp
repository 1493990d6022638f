/*
 * Tests that text drawing reads its Shift-JIS character list, falls back to a built-in default
 * list, finds glyphs by code, lays text out on one line or wrapped in a box, keeps a wrapped
 * layout between frames, packs colours and renders a glyph sheet. Small helpers write a list to a
 * temporary folder and read it back, lay text out with 16 by 16 cells, and reduce placements to
 * positions or codes so that whole layouts can be compared in one expectation. The raster tests
 * render a sheet four cells wide, load it back as a surface and count ink cell by cell, and skip
 * themselves when no Japanese font is installed.
 */
#include "media/CharDrawer.h"
#include "media/PictureImage.h"
#include "platform/GlyphRaster.h"

#include "support/NullGraphics.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <guichan/color.hpp>
#include <guichan/rectangle.hpp>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::pair<int, int>> TPositions;

// Writes the content as a list file in a fresh temporary folder and reads it back; a failed read
// is reported as a test failure and returns whatever codes were read.
std::vector<int> ListOf(const std::string& content)
{
	TTempDir dir;
	WriteFile(dir / "sjis.txt", content);
	std::vector<int> codes;
	EXPECT_TRUE(ReadCharacterList(dir / "sjis.txt", codes));
	return codes;
}

TPositions Positions(const std::vector<TGlyphPlacement>& glyphs)
{
	TPositions positions;
	for (const TGlyphPlacement& glyph : glyphs)
		positions.emplace_back(glyph.x, glyph.y);
	return positions;
}

std::vector<int> Codes(const std::vector<TGlyphPlacement>& glyphs)
{
	std::vector<int> codes;
	for (const TGlyphPlacement& glyph : glyphs)
		codes.push_back(glyph.code);
	return codes;
}

// Lays text out in 16 by 16 cells, so a single byte advances 8 pixels and a double byte 16.
std::vector<TGlyphPlacement> Line(const char* text, int x = 0, int y = 0, bool stopAtNewline = false)
{
	std::vector<TGlyphPlacement> glyphs;
	LayoutString(text, x, y, 16, 16, stopAtNewline, glyphs);
	return glyphs;
}

// Lays text out wrapped with a line spacing of 2, so each line lies 18 pixels below the one
// before.
std::vector<TGlyphPlacement> Wrapped(const char* text, int boxWidth, int x = 0, int y = 0)
{
	std::vector<TGlyphPlacement> glyphs;
	LayoutWrappedString(text, x, y, boxWidth, 2, 16, 16, glyphs);
	return glyphs;
}

// Hiragana "a" and "i" in Shift-JIS.
const char* const KanaA = "\x82\xa0";
const int KanaACode = 0x82A0;
}

TEST(CharDrawerList, EachLineGivesTheCodeOfItsFirstCharacter)
{
	// 39 letters: the 32-byte line buffer reads them as two lines.
	const std::string longLine = "abcdefghijklmnopqrstuvwxyz0123456789XYZ\n";
	// Traced: "A" gives 65, the kana its two-byte code 33440, an empty line its own newline 10,
	// and the half-width pair only its first byte 177. The 39-letter line is read 31 bytes at a
	// time, so a second read starts at index 31, which is '5', and takes the rest of the line. The
	// last "Z" has no newline and still counts.
	const std::vector<int> codes = ListOf(std::string("A\n") + KanaA + "\n\n\xb1\xb2\n" + longLine + "Z");
	EXPECT_EQ((std::vector<int>{65, 33440, 10, 177, 'a', '5', 'Z'}), codes);
}

TEST(CharDrawerList, AMissingFileIsReported)
{
	TTempDir dir;
	std::vector<int> codes;
	EXPECT_FALSE(ReadCharacterList(dir / "sjis.txt", codes));
	EXPECT_FALSE(ReadCharacterList("", codes));
}

// A list that is missing gives the default list silently; one that cannot be read, or lacks a character the
// game's texts are written with, is taken for damaged: the default list, with a Warning naming the file.
TEST(CharDrawerList, ADamagedListGivesWayToTheDefaultList)
{
	std::string essential;
	for (int code : EssentialCharacterCodes())
		essential += (code > 0xFF ? std::string(1, char(code >> 8)) : "") + char(code & 0xFF) + "\n";
	std::string garbage;
	for (int i = 0; i < 4096; ++i)
		garbage += char((i * 131 + 7) % 256);
	const std::vector<int> defaults = DefaultCharacterList();
	const struct
	{
		const char* what;
		std::function<void(const std::string&)> make;
		const char* warning;
	} cases[] = {
		{ "missing", [](const std::string&) {}, nullptr },
		{ "empty", [](const std::string& path) { WriteFile(path, ""); }, "lacks the character 0020" },
		{ "binary garbage", [&](const std::string& path) { WriteFile(path, garbage); }, "lacks the character" },
		{ "without the last katakana", [&](const std::string& path) {
			// Dropping the last three bytes removes the last line whole, lead byte, trail byte and
			// newline, so only the last needed code is absent.
			WriteFile(path, essential.substr(0, essential.size() - 3));
		}, "lacks the character 8396 that the game draws" },
		{ "a folder", [](const std::string& path) { boost::filesystem::create_directories(path); },
			"cannot be read as a character list" },
		{ "a pipe", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); },
			"cannot be read as a character list" },
		{ "a link to /dev/zero", [](const std::string& path) { boost::filesystem::create_symlink("/dev/zero", path); },
			"cannot be read as a character list" },
	};
	const std::vector<int> needed = EssentialCharacterCodes();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		TTempDir dir;
		c.make(dir / "sjis.txt");
		TCapturedLog log;
		EXPECT_EQ(defaults, CharacterListOrDefault(dir / "sjis.txt", needed));
		// A missing file gives no Warning; each damaged case gives exactly one, and it names the
		// file.
		EXPECT_EQ(c.warning ? 1 : 0, log.CountLines(" Warning ")) << log.Text();
		if (c.warning) {
			EXPECT_EQ(1, log.CountLines(dir / "sjis.txt " + c.warning)) << log.Text();
		}
	}
	// A list holding them all is taken as it is, and without needed codes any list is.
	TTempDir dir;
	WriteFile(dir / "sjis.txt", "Z\n" + essential);
	// The extra "Z" line is counted on top of one line for each needed code, so the list is kept
	// as written.
	EXPECT_EQ(needed.size() + 1, CharacterListOrDefault(dir / "sjis.txt", needed).size());
	WriteFile(dir / "sjis.txt", "A\n");
	EXPECT_EQ(std::vector<int>{'A'}, CharacterListOrDefault(dir / "sjis.txt", std::vector<int>()));
}

TEST(CharDrawerList, LinesBeyond65536AreIgnoredWithOneWarning)
{
	TCapturedLog log;
	// 65536 lines of nothing but a newline each give code 10; the "A" and "B" lines after them are
	// dropped.
	const std::vector<int> codes = ListOf(std::string(65536, '\n') + "A\nB\n");
	EXPECT_EQ(65536u, codes.size());
	EXPECT_EQ(10, codes.back());
	EXPECT_EQ(1, log.CountLines("the rest is ignored"));
}

TEST(CharDrawerList, DefaultListHoldsPrintableAsciiKatakanaAndEveryDoubleByteCode)
{
	const std::vector<int> codes = DefaultCharacterList();
	// 11438 traced: 95 printable ASCII codes 32 to 126, then 63 half-width codes 161 to 223, then
	// 188 trail bytes for each lead byte, namely 0x40 to 0x7E and 0x80 to 0xFC. The 31 lead bytes
	// 0x81 to 0x9F give 5828 codes and the 29 lead bytes 0xE0 to 0xFC give 5452, so 158 + 5828 +
	// 5452.
	ASSERT_EQ(11438u, codes.size());
	EXPECT_EQ(32, codes[0]);
	EXPECT_EQ(126, codes[94]);
	EXPECT_EQ(161, codes[95]);
	EXPECT_EQ(223, codes[157]);
	EXPECT_EQ(0x8140, codes[158]);
	// Trail byte 0x7F is left out, so the 64th code of lead byte 0x81 is 0x8180.
	EXPECT_EQ(0x8180, codes[158 + 63]);
	EXPECT_EQ(0xE040, codes[158 + 5828]);
	EXPECT_EQ(0xFCFC, codes.back());
}

TEST(CharDrawerList, TheCommittedListIsTheDefaultList)
{
	std::vector<int> codes;
	ASSERT_TRUE(ReadCharacterList(std::string(MORVALETH_SOURCE_DIR) + "/data/sjis.txt", codes));
	EXPECT_EQ(DefaultCharacterList(), codes);
}

TEST(CharDrawerList, GlyphIndexIsTheLastPositionAndMinusOneForMissingCodes)
{
	// 65 stands at positions 0 and 3, and the later one wins; -1 and 65536 fall outside the codes
	// the index takes and are left out, so four entries remain while 65535 keeps its position 6.
	const std::vector<TGlyphEntry> index = MakeGlyphIndex({65, KanaACode, 66, 65, -1, 65536, 65535});
	ASSERT_EQ(4u, index.size());
	EXPECT_EQ(3, FindGlyph(index, 65));
	EXPECT_EQ(1, FindGlyph(index, KanaACode));
	EXPECT_EQ(2, FindGlyph(index, 66));
	EXPECT_EQ(6, FindGlyph(index, 65535));
	EXPECT_EQ(-1, FindGlyph(index, 67));
	EXPECT_EQ(-1, FindGlyph(index, 0));
	EXPECT_EQ(-1, FindGlyph(index, 65536));

	// A drawer with no glyphs loaded finds nothing, whatever the code and even outside the code
	// range.
	TGcnCharDrawer drawer;
	EXPECT_EQ(-1, drawer.GlyphIndex('A'));
	EXPECT_EQ(-1, drawer.GlyphIndex(-5));
	EXPECT_EQ(-1, drawer.GlyphIndex(70000));
}

TEST(CharDrawerLayout, SingleBytesAdvanceHalfACellAndDoubleBytesAFullCell)
{
	EXPECT_EQ((TPositions{{10, 5}, {18, 5}, {26, 5}}), Positions(Line("ABC", 10, 5)));
	const std::vector<TGlyphPlacement> mixed = Line("\x82\xa0" "A", 10);
	EXPECT_EQ((std::vector<int>{KanaACode, 'A'}), Codes(mixed));
	// The kana starts at 10 and takes a full 16-pixel cell, so the letter starts at 26.
	EXPECT_EQ((TPositions{{10, 0}, {26, 0}}), Positions(mixed));
	EXPECT_TRUE(Line("").empty());
}

TEST(CharDrawerLayout, ALeadByteAtTheEndEndsTheText)
{
	EXPECT_EQ((std::vector<int>{'A', 'B'}), Codes(Line("AB\x82")));
	EXPECT_EQ((std::vector<int>{'A'}), Codes(Wrapped("A\x82", 100)));
	// Width 4 is narrower than one letter, yet the letter is still placed before the lead byte
	// ends the text.
	EXPECT_EQ((std::vector<int>{'A'}), Codes(Wrapped("A\x82", 4)));
}

TEST(CharDrawerLayout, TheOneLineDrawerDrawsNewlinesButTextImagesStopThere)
{
	EXPECT_EQ((std::vector<int>{'A', 10, 'B'}), Codes(Line("A\nB")));
	EXPECT_EQ((std::vector<int>{'A'}), Codes(Line("A\nB", 0, 0, true)));
}

TEST(CharDrawerLayout, WrappingBreaksAtCharactersWhenTheNextOneWouldPassTheBox)
{
	const std::string three = std::string(KanaA) + KanaA + KanaA;
	// Two kana take 32 pixels; a third would reach 48, past the 40-pixel box, so it starts a new
	// line back at x 5, 16 + 2 pixels lower at y 25.
	EXPECT_EQ((TPositions{{5, 7}, {21, 7}, {5, 25}}), Positions(Wrapped(three.c_str(), 40, 5, 7)));
	// No word wrapping: a long word is cut where the box ends (five half cells make 40 pixels).
	EXPECT_EQ((TPositions{{0, 0}, {8, 0}, {16, 0}, {24, 0}, {32, 0}, {0, 18}, {8, 18}, {16, 18}}),
		Positions(Wrapped("ABCDEFGH", 40)));
	// A double-byte character that no longer fits after a letter moves on.
	EXPECT_EQ((TPositions{{0, 0}, {8, 0}, {0, 18}}), Positions(Wrapped("AB\x82\xa0", 30)));
}

TEST(CharDrawerLayout, NewlinesEndTheLineEvenWhenItIsEmpty)
{
	// The newlines are not placed as glyphs; the empty middle line still takes its 18 pixels, so B
	// lands at y 36.
	EXPECT_EQ((TPositions{{0, 0}, {0, 36}}), Positions(Wrapped("A\n\nB", 100)));
	EXPECT_EQ((std::vector<int>{'A', 'B'}), Codes(Wrapped("A\n\nB", 100)));
	EXPECT_TRUE(Wrapped("\n\n", 100).empty());
}

TEST(CharDrawerLayout, ACharacterWiderThanTheBoxGetsALineOfItsOwn)
{
	const std::string text = std::string(KanaA) + "A" + KanaA;
	// The kana alone already passes a 10-pixel box, so each following character opens a new line;
	// boxes of zero or negative width behave the same.
	EXPECT_EQ((TPositions{{0, 0}, {0, 18}, {0, 36}}), Positions(Wrapped(text.c_str(), 10)));
	EXPECT_EQ((TPositions{{0, 0}, {0, 18}}), Positions(Wrapped("AB", 0)));
	EXPECT_EQ((TPositions{{0, 0}, {0, 18}}), Positions(Wrapped("AB", -20)));
}

TEST(CharDrawerLayout, AKeptLayoutIsLaidOutAgainOnlyWhenWhatItWasLaidOutForChanges)
{
	TGcnCharDrawer sixteen;
	sixteen.m_GlyphWidth = sixteen.m_GlyphHeight = 16;
	TGcnCharDrawer twelve;
	twelve.m_GlyphWidth = twelve.m_GlyphHeight = 12;
	TNullGraphics screen;
	screen.pushClipArea(gcn::Rectangle(0, 0, 800, 600));
	// A pane at (20, 10) on the screen, of which 30 x 30 pixels show; panes whose left 20 or top 18 pixels lie
	// off the screen.
	TNullGraphics part;
	part.pushClipArea(gcn::Rectangle(20, 10, 30, 30));
	part.pushClipArea(gcn::Rectangle(0, 0, 200, 200));
	TNullGraphics leftOff;
	leftOff.pushClipArea(gcn::Rectangle(0, 0, 800, 600));
	leftOff.pushClipArea(gcn::Rectangle(-20, 0, 200, 200));
	TNullGraphics topOff;
	topOff.pushClipArea(gcn::Rectangle(0, 0, 800, 600));
	topOff.pushClipArea(gcn::Rectangle(0, -18, 200, 200));
	struct TCase
	{
		const char* change;
		const TGcnCharDrawer* drawer;
		TNullGraphics* graphics;
		int x, y, width, height, lineSpacing;
		// The part of the box left visible, which the expected layout is computed for.
		TLayoutBound bound;
	};
	const TCase cases[] = {
		{ "none", &sixteen, &screen, 0, 0, 40, 100, 2, { 0, 0, 40, 100 } },
		{ "x", &sixteen, &screen, 4, 0, 40, 100, 2, { 0, 0, 40, 100 } },
		{ "y", &sixteen, &screen, 0, 4, 40, 100, 2, { 0, 0, 40, 100 } },
		{ "width", &sixteen, &screen, 0, 0, 24, 100, 2, { 0, 0, 24, 100 } },
		{ "height", &sixteen, &screen, 0, 0, 40, 10, 2, { 0, 0, 40, 10 } },
		{ "line spacing", &sixteen, &screen, 0, 0, 40, 100, 6, { 0, 0, 40, 100 } },
		{ "glyph size", &twelve, &screen, 0, 0, 40, 100, 2, { 0, 0, 40, 100 } },
		{ "shown part", &sixteen, &part, 0, 0, 40, 100, 2, { 0, 0, 30, 30 } },
		{ "shown part's left", &sixteen, &leftOff, 0, 0, 40, 100, 2, { 20, 0, 40, 100 } },
		{ "shown part's top", &sixteen, &topOff, 0, 0, 40, 100, 2, { 0, 18, 40, 100 } },
	};
	for (const TCase& c : cases) {
		TWrappedTextLayout layout;
		// Each case starts a fresh layout from the 16-pixel drawer on the full screen with the box
		// at (0, 0), 40 by 100.
		layout.Update(sixteen, &screen, "ABCDEFGH", 0, 0, 40, 100, 2);
		// A text put in without Forget is not looked at: the glyphs are those of the first text, or of the
		// second one laid out for what changed.
		const std::vector<TGlyphPlacement> glyphs =
			layout.Update(*c.drawer, c.graphics, "IJKLMNOPQRST", c.x, c.y, c.width, c.height, c.lineSpacing);
		// Only the case that changes nothing must keep the first text's glyphs; every other case
		// must match the second text laid out anew.
		const bool kept = std::string(c.change) == "none";
		std::vector<TGlyphPlacement> expected;
		LayoutWrappedString(kept ? "ABCDEFGH" : "IJKLMNOPQRST", c.x, c.y, c.width, c.lineSpacing,
			c.drawer->m_GlyphWidth, c.drawer->m_GlyphHeight, expected, c.bound);
		EXPECT_EQ(Positions(expected), Positions(glyphs)) << c.change;
		EXPECT_EQ(Codes(expected), Codes(glyphs)) << c.change;
	}
	TWrappedTextLayout layout;
	layout.Update(sixteen, &screen, "AB", 0, 0, 40, 100, 2);
	// Forget drops the kept layout, so the same settings now lay out the new text.
	layout.Forget();
	EXPECT_EQ((std::vector<int>{ 'C' }), Codes(layout.Update(sixteen, &screen, "C", 0, 0, 40, 100, 2)));
}

TEST(CharDrawerColor, GuichanColoursPackRedInTheLowByte)
{
	// Red 0x11 lands in the lowest byte and alpha 0x44 in the highest; a colour made without alpha
	// packs as 255 in every byte for white.
	EXPECT_EQ(0x44332211u, PackColor(gcn::Color(0x11, 0x22, 0x33, 0x44)));
	EXPECT_EQ(0xFFFFFFFFu, PackColor(gcn::Color(255, 255, 255)));
}

TEST(CharDrawerUnloaded, DrawsNothingAndMakesNoImage)
{
	TGcnCharDrawer drawer;
	EXPECT_TRUE(drawer.DrawString(nullptr, 0, 0, "A", gcn::Color(255, 255, 255)));
	drawer.DrawCharPacked(nullptr, 0, 0, 'A', 0xFFFFFFFF);
	drawer.DrawWrappedString(nullptr, 0, 0, gcn::Rectangle(0, 0, 100, 100), 2, "A", gcn::Color(255, 255, 255));
	// With nothing loaded no image is made, and the out-parameters are reset from -1 to 0.
	EXPECT_EQ(nullptr, drawer.MakeTextImage("A", 2, 1, 0xFFFFFFFF, 1, 1, 0xFF000000));
	int width = -1;
	int height = -1;
	EXPECT_TRUE(drawer.RenderTextPixels("A", 2, 1, 0xFFFFFFFF, 1, 1, 0xFF000000, width, height).empty());
	EXPECT_EQ(0, width);
	EXPECT_EQ(0, height);
}

namespace
{
// Sheet pixels rendered by RenderGlyphSheet, read back the way the drawer reads them.
class TRenderedSheet
{
public:
	TRenderedSheet(const std::vector<int>& codes, int cell, const std::string& face = "")
		: m_Cell(cell), m_Surface(nullptr)
	{
		const int width = 4 * cell;
		// Rows are rounded up: 8 codes make 2 rows, so a 16-pixel cell gives a 64 by 32 sheet.
		const int height = int((codes.size() + 3) / 4) * cell;
		m_Result = RenderGlyphSheet(codes.data(), int(codes.size()), width, height, cell, face, m_Dir / "sheet.png");
		// RenderGlyphSheet returns 0 on success; only then is there a file to load.
		if (m_Result == 0)
			m_Surface = LoadPictureSurface(m_Dir / "sheet.png", PICTURE_LIMITS);
	}
	~TRenderedSheet()
	{
		if (m_Surface)
			SDL_FreeSurface(m_Surface);
	}

	// Ink pixels in the part [x0, x1) x [0, cell) of cell i.
	int Ink(int i, int x0, int x1) const
	{
		int count = 0;
		for (int y = 0; y < m_Cell; ++y)
			for (int x = x0; x < x1; ++x) {
				// Cell i sits in column i % 4 and row i / 4 of the sheet.
				const int px = (i % 4) * m_Cell + x;
				const int py = (i / 4) * m_Cell + y;
				const Uint8* pixel = static_cast<const Uint8*>(m_Surface->pixels) + py * m_Surface->pitch
					+ px * m_Surface->format->BytesPerPixel;
				// A pixel counts as ink when its first byte is not zero.
				count += pixel[0] != 0;
			}
		return count;
	}
	int Ink(int i) const { return Ink(i, 0, m_Cell); }

	TTempDir m_Dir;
	int m_Cell;
	int m_Result;
	SDL_Surface* m_Surface;
};

bool HasJapaneseFont()
{
	int index = 0;
	// Asked with an empty face name, the lookup returns an empty path when no usable font is
	// found.
	return !FindGlyphFontFile("", &index).empty();
}
}

TEST(GlyphRaster, DrawsKanaAndLettersInTheirCellsAndLeavesBlanksAndUnmappedCodesEmpty)
{
	if (!HasJapaneseFont())
		GTEST_SKIP() << "needs a Japanese font (Debian fonts-ipafont-gothic)";
	// Space, "A", hiragana "a", an empty Shift-JIS row, the user-defined area, a line feed, "I", full-width "A".
	TRenderedSheet sheet({' ', 'A', KanaACode, 0x8540, 0xF040, 10, 'I', 0x8260}, 16);
	ASSERT_EQ(0, sheet.m_Result);
	ASSERT_NE(nullptr, sheet.m_Surface);
	EXPECT_EQ(64, sheet.m_Surface->w);
	EXPECT_EQ(32, sheet.m_Surface->h);
	EXPECT_EQ(0, sheet.Ink(0));
	EXPECT_GT(sheet.Ink(1, 0, 8), 10);
	// The left 8 columns carry the letter and columns 9 to 15 stay blank.
	EXPECT_EQ(0, sheet.Ink(1, 9, 16)) << "a half-width letter stays in the left half of its cell";
	EXPECT_GT(sheet.Ink(2), 20);
	EXPECT_EQ(0, sheet.Ink(3));
	EXPECT_EQ(0, sheet.Ink(4));
	EXPECT_EQ(0, sheet.Ink(5));
	EXPECT_GT(sheet.Ink(6), 5);
	EXPECT_GT(sheet.Ink(7, 8, 16), 5) << "a full-width letter reaches the right half";
}

TEST(GlyphRaster, PixelsAreOnlyBlackOrWhite)
{
	if (!HasJapaneseFont())
		GTEST_SKIP() << "needs a Japanese font (Debian fonts-ipafont-gothic)";
	TRenderedSheet sheet({KanaACode, 0x8ABF, 'g', 'W'}, 12);
	ASSERT_NE(nullptr, sheet.m_Surface);
	// The loop below steps four bytes per pixel, so the surface must hold four bytes per pixel.
	ASSERT_EQ(4, sheet.m_Surface->format->BytesPerPixel);
	for (int y = 0; y < sheet.m_Surface->h; ++y)
		for (int x = 0; x < sheet.m_Surface->w; ++x) {
			const Uint8* p = static_cast<const Uint8*>(sheet.m_Surface->pixels) + y * sheet.m_Surface->pitch + x * 4;
			ASSERT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255))
				<< "pixel " << x << "," << y;
		}
}

TEST(GlyphRaster, AnUnknownFaceFallsBackToAJapaneseFace)
{
	if (!HasJapaneseFont())
		GTEST_SKIP() << "needs a Japanese font (Debian fonts-ipafont-gothic)";
	int index = 0;
	// A face name that matches nothing still resolves to a font file.
	EXPECT_FALSE(FindGlyphFontFile("No Such Face 12345", &index).empty());
	// "ＭＳ ゴシック" in Shift-JIS: a Windows face name that Linux lacks.
	TRenderedSheet sheet({KanaACode}, 16, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
	ASSERT_NE(nullptr, sheet.m_Surface);
	EXPECT_GT(sheet.Ink(0), 20);
}

TEST(GlyphRaster, RefusesBadSizesAndUnwritablePaths)
{
	TTempDir dir;
	const int codes[] = {'A'};
	EXPECT_EQ(-1, RenderGlyphSheet(codes, 1, 0, 16, 16, "", dir / "a.png"));
	EXPECT_EQ(-1, RenderGlyphSheet(codes, 1, 16, 16, 0, "", dir / "a.png"));
	EXPECT_EQ(-1, RenderGlyphSheet(codes, 1, 16, 16, 16, "", dir / "no/such/folder/a.png"));
	// None of the three refused calls leaves a file behind.
	EXPECT_FALSE(FileExists(dir / "a.png"));
}
