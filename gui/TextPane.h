#ifndef MORVALETH_GUI_TEXTPANE_H
#define MORVALETH_GUI_TEXTPANE_H

#include "media/CharDrawer.h"

#include <string>
#include <guichan/widget.hpp>

/// A rectangle in its background colour holding a Shift-JIS text wrapped to its width.
class TGcnTextPane : public gcn::Widget
{
public:
	/// Empty text, glyph size 16.
	TGcnTextPane();
	/// The text, drawn with the glyphs of that size.
	TGcnTextPane(const std::string& text, int fontSize);

	/// Replaces the text, to be laid out anew at the next draw; the pane keeps its size.
	void SetText(const std::string& text);
	/// Draws with the glyphs of another size from now on.
	void SetFontSize(int fontSize);
	/// Sizes the pane to the text: half a cell per byte of the longest line, one cell per line.
	void MeasureText();

	/// Fills the background and draws the text in the foreground colour, down to the first line below the pane.
	virtual void draw(gcn::Graphics* graphics);

	/// The text (Shift-JIS); a newline starts a new line. Set through SetText, which drops its layout.
	std::string m_Text;
	/// Glyph size of the drawer.
	int m_FontSize;
	/// Extra pixels between lines.
	int m_LineSpacing;
	/// The drawer of m_FontSize (owned by the GUI context); null when that size cannot be loaded.
	TGcnCharDrawer* m_CharDrawer;
	/// The glyphs of the text as last drawn, kept while the text, the pane's size and the part of it that shows,
	/// the glyph size and the line spacing stay the same.
	TWrappedTextLayout m_Layout;
};

/// Bytes of a text's longest line and its number of lines; each line feed starts a line.
void MeasureLines(const std::string& text, int& longestBytes, int& lines);

#endif
