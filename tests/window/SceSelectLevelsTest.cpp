// The game level buttons of the scenario select, drawn on a real window: each shows its whole digit.

#include "app/GameConfig.h"
#include "front/SceSelectWindow.h"
#include "media/CharDrawer.h"
#include "media/FontSJIS.h"
#include "support/GuiScreen.h"

#include <gtest/gtest.h>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/radiobutton.hpp>

namespace
{
gcn::Color g_FontColour;
bool IsFontColour(const gcn::Color& c)
{
	return NearColor(c, g_FontColour);
}

/// Pixels of ink in the glyph of a character in the drawer's sheet.
int GlyphInk(const TGcnCharDrawer& drawer, int code)
{
	const int glyph = drawer.GlyphIndex(code);
	const std::size_t cell = std::size_t(drawer.m_GlyphWidth) * drawer.m_GlyphHeight;
	int ink = 0;
	for (std::size_t bit = glyph * cell; bit < (glyph + 1) * cell; ++bit)
		ink += (drawer.m_Ink[bit / 8] >> (bit % 8)) & 1;
	return ink;
}
}

TEST(SceSelectLevels, EveryLevelButtonShowsItsWholeDigit)
{
	SKIP_WITHOUT_DISPLAY();
	TGuiScreen screen(800, 600);
	ASSERT_TRUE(screen.IsOpen());
	g_FontColour = g_Config.m_FontColor;
	TSceSelectPane pane;
	screen.Top().add(&pane, 100, 50);
	for (const std::unique_ptr<gcn::RadioButton>& level : pane.m_Levels)
		level->setVisible(true);
	screen.Frame();
	screen.Screenshot("scenario_select_levels");

	for (int i = 0; i < 5; ++i) {
		const gcn::RadioButton& level = *pane.m_Levels[i];
		const int digit = '1' + i;
		ASSERT_GT(GlyphInk(*g_Font.m_CharDrawer, digit), 10) << char(digit);
		// The digit stands right of the round mark, which is as wide as the button is high.
		const gcn::Rectangle button = TGuiScreen::ScreenArea(level);
		const gcn::Rectangle caption(button.x + button.height, button.y, button.width, button.height);
		EXPECT_EQ(GlyphInk(*g_Font.m_CharDrawer, digit), screen.CountPixels(caption, IsFontColour))
			<< "level " << char(digit);
	}
}
