/*
 * Fills the pane's rectangle with its background colour and, when a glyph drawer exists for its
 * size, draws the text wrapped to the pane's width from a cached layout. MeasureText sizes the
 * pane from MeasureLines' byte and line counts.
 */
#include "gui/TextPane.h"

#include "gui/GuiContext.h"
#include "media/CharDrawer.h"

#include <algorithm>
#include <guichan/graphics.hpp>

namespace
{
const int DEFAULT_FONT_SIZE = 16;
}

TGcnTextPane::TGcnTextPane()
	: TGcnTextPane(std::string(), DEFAULT_FONT_SIZE)
{
}

TGcnTextPane::TGcnTextPane(const std::string& text, int fontSize)
	: m_Text(text), m_FontSize(fontSize), m_LineSpacing(0),
	  m_CharDrawer(g_GuiContext.GetCharDrawer(fontSize))
{
}

void TGcnTextPane::SetText(const std::string& text)
{
	m_Text = text;
	// The layout's cache key holds positions, bounds, spacing and glyph size but not the text, so
	// a new text must drop it.
	m_Layout.Forget();
}

void TGcnTextPane::SetFontSize(int fontSize)
{
	m_FontSize = fontSize;
	m_CharDrawer = g_GuiContext.GetCharDrawer(fontSize);
}

void TGcnTextPane::MeasureText()
{
	int longest = 0, lines = 0;
	MeasureLines(m_Text, longest, lines);
	// Each byte takes half a cell, so a double-byte character takes a full one: at size 16, a
	// 10-byte longest line over 3 lines gives 80 by 48.
	setSize(m_FontSize * longest / 2, m_FontSize * lines);
}

void TGcnTextPane::draw(gcn::Graphics* graphics)
{
	graphics->setColor(getBackgroundColor());
	graphics->fillRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));
	// Without glyphs of its size the pane still shows as a plain rectangle.
	if (m_CharDrawer)
		m_CharDrawer->DrawGlyphs(graphics,
			m_Layout.Update(*m_CharDrawer, graphics, m_Text, 0, 0, getWidth(), getHeight(), m_LineSpacing),
			PackColor(getForegroundColor()));
}

void MeasureLines(const std::string& text, int& longestBytes, int& lines)
{
	// Empty text still counts as one line, 0 bytes long; a trailing newline adds an empty last
	// line.
	lines = 1;
	std::size_t longest = 0;
	std::size_t current = 0;
	for (char c : text) {
		if (c == '\n') {
			++lines;
			current = 0;
		} else {
			longest = std::max(longest, ++current);
		}
	}
	longestBytes = int(longest);
}
