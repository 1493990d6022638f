#include "app/GameConfig.h"
#include "app/GameMaster.h"
#include "gui/GcnWindow.h"
#include "gui/GlQuad.h"
#include "gui/GuiContext.h"
#include "gui/HintPane.h"
#include "gui/MsgDlg.h"
#include "gui/SkinManager.h"
#include "gui/TextPane.h"
#include "media/CharDrawer.h"
#include "media/FontSJIS.h"
#include "support/GuiScreen.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <guichan/gui.hpp>
#include <GL/gl.h>
#include <guichan/opengl.hpp>
#include <guichan/opengl/openglimage.hpp>
#include <guichan/widgets/container.hpp>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
const gcn::Color BACKGROUND(200, 200, 200, 255);
const gcn::Color WINDOW_COLOR(0x20, 0x50, 0xA0, 255);
const gcn::Color DARK_PANE(0, 0, 0x20, 255);
const gcn::Color MSG_DLG_COLOR(0xA0, 0xA0, 0xA0, 255);
const gcn::Color GUICHAN_BUTTON_FACE(0x80, 0x80, 0x90, 255);
const gcn::Color WHITE(255, 255, 255, 255);

/// The flat middle band of the generated skin, where the caption sits.
const gcn::Color SKIN_BAND(48, 72, 168, 255);

// Window layout: frame size 0, padding 2, title bar 16.
const int WIN_X = 20;
const int WIN_Y = 20;
const int WIN_W = 340;
const int WIN_H = 180;
const int CONTENT_X = 2;
const int CONTENT_Y = 16;

gcn::Color PixelColor(const TGlWindow& window, int x, int y)
{
	const std::uint32_t argb = window.Pixel(x, y);
	return gcn::Color((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, 255);
}

::testing::AssertionResult Near(const gcn::Color& expected, const gcn::Color& actual, int tolerance = 2)
{
	if (std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.g - actual.g) <= tolerance
		&& std::abs(expected.b - actual.b) <= tolerance)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "expected " << expected << ", drawn " << actual;
}

/// The skin over the background: texture-environment blend lightens it, then alpha 0.75 lays it over.
gcn::Color SkinOver(const gcn::Color& skin, const gcn::Color& background)
{
	auto channel = [](int texture, int behind) {
		const double lightened = 0.75 + 0.25 * texture / 255.0;
		return static_cast<int>(0.75 * lightened * 255.0 + 0.25 * behind + 0.5);
	};
	return gcn::Color(channel(skin.r, background.r), channel(skin.g, background.g), channel(skin.b, background.b),
		255);
}

/// Number of pixels of the area that pass the test.
template <typename Test>
int CountPixels(const TGlWindow& window, const gcn::Rectangle& area, Test test)
{
	int count = 0;
	for (int y = area.y; y < area.y + area.height; ++y)
		for (int x = area.x; x < area.x + area.width; ++x)
			count += test(PixelColor(window, x, y)) ? 1 : 0;
	return count;
}

/// The pixels of a rectangle of the 600-pixel-high screen, in one read.
std::vector<std::uint8_t> ReadPixels(const gcn::Rectangle& r)
{
	std::vector<std::uint8_t> rgb(std::size_t(r.width) * r.height * 3);
	glReadBuffer(GL_BACK);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(r.x, 600 - r.y - r.height, r.width, r.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
	return rgb;
}

bool IsWhite(const gcn::Color& c)
{
	return c.r > 200 && c.g > 200 && c.b > 200;
}

bool IsDark(const gcn::Color& c)
{
	return c.r < 80 && c.g < 80 && c.b < 80;
}

/// A real window with the game's GUI: settings, font, skin and a light grey top container.
class GuiWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SKIP_WITHOUT_DISPLAY();
		m_Screen.reset(new TGuiScreen(800, 600, "[GUI]\nWindowColor=FF2050A0\nDarkPaneColor=FF000020\n"
			"MsgDlgColor=FFA0A0A0\nFontColor=FFFFFFFF\n"));
		ASSERT_TRUE(m_Screen->IsOpen());
		m_Screen->Top().setBaseColor(BACKGROUND);
		m_Top = &m_Screen->Top();
		m_Window = &m_Screen->Window();
	}

	void TearDown() override { m_Screen.reset(); }

	void DrawFrame()
	{
		m_Window->BeginFrame();
		g_GuiContext.m_Gui->draw();
		m_Window->EndFrame();
	}

	void KeepScreenshot(const std::string& name) { m_Screen->Screenshot(name); }

	/// The absolute position of a point given in a window's content coordinates.
	static gcn::Rectangle Content(const gcn::Widget& window, const gcn::Rectangle& r)
	{
		return gcn::Rectangle(window.getX() + CONTENT_X + r.x, window.getY() + CONTENT_Y + r.y, r.width, r.height);
	}

	std::unique_ptr<TGuiScreen> m_Screen;
	gcn::Container* m_Top = nullptr;
	TGlWindow* m_Window = nullptr;
};
} // namespace

TEST_F(GuiWindowTest, SkinnedWindowWithJapaneseTextAndAQuestion)
{
	ASSERT_NE(nullptr, g_GameMaster.m_Skin->m_Image);
	TGcnWindow window("ウィンドウ");
	window.setDimension(gcn::Rectangle(WIN_X, WIN_Y, WIN_W, WIN_H));
	TGcnTextPane pane("日本語のテキスト\n二行目です", 16);
	pane.setPosition(16, 16);
	pane.MeasureText();
	pane.setForegroundColor(WHITE);
	g_GameMaster.m_Skin->SetupDarkPane(&pane);
	window.add(&pane);
	m_Top->add(&window);
	ShowMsgDlg("確認", "保存しますか？", BUTTON_YES | BUTTON_NO, 0);
	ASSERT_TRUE(IsMsgDlgVisible());

	DrawFrame();
	KeepScreenshot("gui_window");

	const TGlWindow& screen = *m_Window;
	// Frame: the translucent black outline over the grey (its top edge: the other edges fall on pixel
	// borders, which this driver rasterises outside the window), the border and body in the window colour.
	EXPECT_TRUE(Near(gcn::Color(50, 50, 50, 255), PixelColor(screen, WIN_X + 100, WIN_Y)));
	EXPECT_TRUE(Near(WINDOW_COLOR, PixelColor(screen, WIN_X + 1, WIN_Y + 90)));
	EXPECT_TRUE(Near(WINDOW_COLOR, PixelColor(screen, WIN_X + WIN_W - 2, WIN_Y + 90)));
	EXPECT_TRUE(Near(WINDOW_COLOR, PixelColor(screen, WIN_X + 300, WIN_Y + 150)));
	// Title bar: the skin's middle band, lightened and laid over the window colour; the caption in black in its
	// middle only.
	EXPECT_TRUE(Near(SkinOver(SKIN_BAND, WINDOW_COLOR), PixelColor(screen, WIN_X + 60, WIN_Y + 8), 4));
	EXPECT_GT(CountPixels(screen, gcn::Rectangle(WIN_X + 130, WIN_Y + 1, 80, 15), IsDark), 20);
	EXPECT_EQ(0, CountPixels(screen, gcn::Rectangle(WIN_X + 20, WIN_Y + 1, 100, 15), IsDark));

	// Text: white ink inside the pane, the dark pane colour around it, nothing outside it.
	const gcn::Rectangle box = Content(window, pane.getDimension());
	ASSERT_EQ(128, box.width);
	ASSERT_EQ(32, box.height);
	EXPECT_GT(CountPixels(screen, box, IsWhite), 100);
	EXPECT_GT(CountPixels(screen, box, [](const gcn::Color& c) { return c == DARK_PANE; }), 1000);
	const gcn::Rectangle around(box.x - 4, box.y - 4, box.width + 8, box.height + 8);
	EXPECT_EQ(0, CountPixels(screen, gcn::Rectangle(around.x, around.y, around.width, 4), IsWhite));
	EXPECT_EQ(0, CountPixels(screen, gcn::Rectangle(around.x, box.y + box.height, around.width, 4), IsWhite));
	EXPECT_EQ(0, CountPixels(screen, gcn::Rectangle(box.x + box.width, box.y, 4, box.height), IsWhite));
	EXPECT_EQ(0, CountPixels(screen, gcn::Rectangle(WIN_X + 200, WIN_Y + 40, 120, 120), IsWhite));

	// Question: its text in black on the dialog colour, はい and いいえ as guichan buttons under it.
	const TGcnMsgDlg& dialog = *g_MsgDlg;
	const gcn::Rectangle question = Content(dialog, dialog.m_TextPane.getDimension());
	EXPECT_GT(CountPixels(screen, question, IsDark), 20);
	EXPECT_TRUE(Near(MSG_DLG_COLOR, PixelColor(screen, question.x - 4, question.y + 4)));
	for (int i : { 1, 2 }) {
		const gcn::Rectangle button = Content(dialog, dialog.m_Buttons[i].getDimension());
		EXPECT_TRUE(Near(GUICHAN_BUTTON_FACE, PixelColor(screen, button.x + 6, button.y + 12))) << i;
		EXPECT_GT(CountPixels(screen, button, IsDark), 20) << i;
	}
}

// A pane given a text of 10 MB lays out and draws no more than it shows, as it does a text of those lines alone;
// the hint, sized to a name of megabytes, no more than the screen shows of it, and so do both when they reach
// millions of pixels above or left of the screen.
TEST_F(GuiWindowTest, PanesLayOutAndDrawOnlyWhatTheyShowOfATextOfMegabytes)
{
	// Lines of 60 kana wrap at 400 pixels into 25, 25 and 10: five of them fill the pane's 15 lines of 16 pixels.
	std::string line;
	for (int i = 0; i < 60; ++i)
		line += "\x82\xa0";
	line += "\n";
	std::string shown;
	for (int i = 0; i < 5; ++i)
		shown += line;
	std::string whole = shown;
	while (whole.size() < 10 * 1024 * 1024)
		whole += line;
	TGcnTextPane pane;
	pane.setDimension(gcn::Rectangle(100, 100, 400, 240));
	pane.setForegroundColor(WHITE);
	m_Top->add(&pane);
	std::vector<std::uint8_t> pictures[2];
	std::size_t glyphs[2] = {0, 0};
	for (int i = 0; i < 2; ++i) {
		pane.SetText(i == 0 ? shown : whole);
		DrawFrame();
		pictures[i] = ReadPixels(pane.getDimension());
		glyphs[i] = pane.m_Layout.Glyphs().size();
	}
	m_Top->remove(&pane);
	EXPECT_EQ(300u, glyphs[0]);
	EXPECT_EQ(300u, glyphs[1]);
	EXPECT_TRUE(pictures[0] == pictures[1]);

	std::string name = whole;
	std::replace(name.begin(), name.end(), '\n', ' ');
	TGcnHintPane hint;
	m_Top->add(&hint, 100, 100);
	hint.SetText(name + "\n(戦力指数 3)");
	hint.FadeIn();
	g_GuiContext.m_Gui->logic();
	DrawFrame();
	m_Top->remove(&hint);
	// The name's characters of 12 pixels from 104 to the screen's right edge at 800, and the eight of the strength.
	EXPECT_EQ(58u + 8u, hint.m_Layout.Glyphs().size());

	// Put 8 pixels above or 14 left of the screen, the pane and a hint of the name alone show a cut first row or
	// character; put further off by a whole number of the text's lines (three rows, 48 pixels) or of the name's
	// (121 bytes of 6 pixels), the same glyphs at the same places on the screen, and nothing else.
	hint.SetText(name);
	for (int step = 0; step < 4; ++step)
		hint.logic();
	typedef std::vector<std::tuple<int, int, int>> TGlyphs;
	const auto show = [&](gcn::Widget& widget, const gcn::Rectangle& at, const TWrappedTextLayout& layout,
		int dx, int dy, TGlyphs& glyphs) {
		widget.setDimension(at);
		m_Top->add(&widget);
		DrawFrame();
		m_Top->remove(&widget);
		for (const TGlyphPlacement& glyph : layout.Glyphs())
			glyphs.emplace_back(glyph.code, glyph.x - dx, glyph.y - dy);
		return ReadPixels(gcn::Rectangle(0, 0, 800, 600));
	};
	const struct
	{
		gcn::Widget* widget;
		const TWrappedTextLayout* layout;
		gcn::Rectangle near;
		int dx, dy;
		std::size_t glyphs;
	} farOff[] = {
		// 38 rows of 25, 25 and 10 glyphs; the kana from -10 to 794 and the space after the first sixty.
		{ &pane, &pane.m_Layout, gcn::Rectangle(100, -8, 400, 608), 0, 48 * 80000, 12 * 60 + 50 },
		{ &hint, &hint.m_Layout, gcn::Rectangle(-14, 300, hint.getWidth(), hint.getHeight()), 6 * 121 * 55000, 0,
			68 },
	};
	for (const auto& f : farOff) {
		TGlyphs nearGlyphs;
		TGlyphs farGlyphs;
		const std::vector<std::uint8_t> nearPicture = show(*f.widget, f.near, *f.layout, 0, 0, nearGlyphs);
		const gcn::Rectangle away(f.near.x - f.dx, f.near.y - f.dy, f.near.width + f.dx, f.near.height + f.dy);
		const std::vector<std::uint8_t> farPicture = show(*f.widget, away, *f.layout, f.dx, f.dy, farGlyphs);
		EXPECT_EQ(f.glyphs, nearGlyphs.size());
		EXPECT_EQ(nearGlyphs.size(), farGlyphs.size());
		EXPECT_TRUE(nearGlyphs == farGlyphs);
		EXPECT_TRUE(nearPicture == farPicture);
	}
}

// A window opened over another's buttons, as the hire window is over the area window's: its title bar looks the
// same wherever it lies, and nothing of the button under it shows through.
TEST_F(GuiWindowTest, NothingUnderAWindowShowsThroughItsTitleBar)
{
	gcn::Container under;
	under.setBaseColor(gcn::Color(255, 0, 0, 255));
	under.setDimension(gcn::Rectangle(WIN_X, WIN_Y, WIN_W / 2, 40));
	m_Top->add(&under);
	TGcnWindow window("Title");
	window.setDimension(gcn::Rectangle(WIN_X, WIN_Y, WIN_W, WIN_H));
	m_Top->add(&window);

	DrawFrame();
	KeepScreenshot("gui_window_over_a_widget");

	for (int y = WIN_Y + 2; y < WIN_Y + CONTENT_Y - 1; ++y) {
		const gcn::Color overWidget = PixelColor(*m_Window, WIN_X + 60, y);
		EXPECT_TRUE(Near(PixelColor(*m_Window, WIN_X + WIN_W - 60, y), overWidget, 0)) << "row " << y;
		EXPECT_LT(overWidget.r, overWidget.b) << "row " << y << ": the red under the title bar shows";
	}
}

TEST_F(GuiWindowTest, WithoutASkinImageTheTitleBarTakesTheWindowColour)
{
	g_GameMaster.m_Skin.reset(new TGcnSkinManager());
	TGcnWindow window("Title");
	window.setDimension(gcn::Rectangle(WIN_X, WIN_Y, WIN_W, WIN_H));
	m_Top->add(&window);

	DrawFrame();
	KeepScreenshot("gui_window_without_skin");

	EXPECT_TRUE(Near(WINDOW_COLOR, PixelColor(*m_Window, WIN_X + 60, WIN_Y + 8)));
	EXPECT_TRUE(Near(WINDOW_COLOR, PixelColor(*m_Window, WIN_X + WIN_W - 2, WIN_Y + 2)));
	EXPECT_GT(CountPixels(*m_Window, gcn::Rectangle(WIN_X + 140, WIN_Y + 1, 60, 15), IsDark), 10)
		<< "the caption stays readable";
}

namespace
{
// A frame whose parts move, change colour, blend, clip and repeat from frame to frame.
void DrawChangingFrame(gcn::Graphics& graphics, const gcn::Image& image, int frame)
{
	graphics._beginDraw();
	graphics.setColor(BACKGROUND);
	graphics.fillRectangle(gcn::Rectangle(0, 0, 200, 150));
	graphics.setColor(gcn::Color(255, 40 * (frame % 4), 0, 128));
	graphics.fillRectangle(gcn::Rectangle(10 + 7 * (frame % 5), 20, 30, 30));
	graphics.drawImage(&image, 0, 0, 60, 60, 16, 16);
	graphics.drawImage(&image, 0, 0, 100 + 20 * (frame % 3), 90, 16, 16);
	// A row of marks drawn together, one of which changes colour and one of which comes and goes.
	for (int mark = 0; mark < 5 + frame % 2; ++mark) {
		graphics.setColor(mark == frame % 3 ? gcn::Color(250, 250, 0, 200) : gcn::Color(0, 200, 0, 200));
		graphics.fillRectangle(gcn::Rectangle(20 + 25 * mark, 120, 10, 10));
	}
	graphics.setColor(gcn::Color(0, 0, 255 - 30 * (frame % 2), 255));
	graphics.drawLine(5, 140, 190, 100 + frame % 2);
	graphics.pushClipArea(gcn::Rectangle(150, 10, 30, 30));
	graphics.fillRectangle(gcn::Rectangle(-10 + frame % 4, 5, 30, 40));
	graphics.drawRectangle(gcn::Rectangle(2, 2, 20, 20));
	graphics.popClipArea();
	graphics._endDraw();
}

std::vector<std::uint8_t> BackBuffer()
{
	std::vector<std::uint8_t> pixels(200 * 150 * 4);
	glReadBuffer(GL_BACK);
	glReadPixels(0, 0, 200, 150, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}
}

TEST(KeptFrames, DrawWhatWholeFramesDrawAndARepeatedFrameIsNotPresentedAgain)
{
	SKIP_WITHOUT_DISPLAY();
	TGlWindow window(200, 150);
	ASSERT_TRUE(window.IsOpen());
	std::vector<unsigned int> texels(16 * 16);
	for (std::size_t i = 0; i < texels.size(); ++i)
		texels[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | unsigned(i * 997);
	gcn::OpenGLImage image(texels.data(), 16, 16, true);
	const int frames[] = {0, 1, 1, 2, 3, 5, 5, 4, 7, 0};
	std::vector<std::vector<std::uint8_t>> kept;
	std::vector<bool> presented;
	GlQuadBatch().SetKeepFrames(true);
	for (int frame : frames) {
		DrawChangingFrame(window.Graphics(), image, frame);
		kept.push_back(BackBuffer());
		presented.push_back(GlQuadBatch().PictureChanged());
	}
	GlQuadBatch().SetKeepFrames(false);
	for (std::size_t i = 0; i < kept.size(); ++i) {
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		DrawChangingFrame(window.Graphics(), image, frames[i]);
		EXPECT_TRUE(BackBuffer() == kept[i]) << "frame " << i;
		EXPECT_EQ(i == 0 || frames[i] != frames[i - 1], presented[i]) << "frame " << i;
	}
}
