/*
 * Holds the skin: the window image loaded from a game folder and a pointer into the
 * configuration's GUI colour table. The Setup methods copy those colours and the configured font
 * colours onto guichan widgets. The free functions draw what the widgets share: outlines offset
 * through g_DrawRectangleSlide, highlight and group frames, bold text, and lines, circles and
 * stretched textured images queued on the GL quad batch.
 */
#include "gui/SkinManager.h"

#include "app/GameConfig.h"
#include "app/Logger.h"
#include "gui/GlQuad.h"
#include "media/CharDrawer.h"
#include "platform/FileSystem.h"

#include <cmath>
#include <GL/gl.h>
#include <guichan/exception.hpp>
#include <guichan/graphics.hpp>
#include <guichan/image.hpp>
#include <guichan/opengl/openglimage.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/scrollarea.hpp>

// Offsets for each outline drawn through its DrawRectangle, shared by the windows, panes and
// frames that call it.
TDrawRectangleSlide g_DrawRectangleSlide;

namespace
{
const gcn::Color WINDOW_BACKGROUND(0, 0, 0, 192);
const gcn::Color BLACK(0, 0, 0, 255);
const gcn::Color WHITE(255, 255, 255, 255);
const gcn::Color LIGHT_GREY(192, 192, 192, 255);
const gcn::Color GREY(128, 128, 128, 255);
const int GROUP_CAPTION_INDENT = 8;
const int CIRCLE_SEGMENTS = 16;
const float CIRCLE_STEP_DEGREES = 22.5f;
const float DEGREES_TO_RADIANS = 0.017453292f;
}

// m_Colors points at the configuration's colour 0 and is indexed by the GUICOLOR values, so those
// colours must lie one after another there, and the configuration must outlive the manager.
TGcnSkinManager::TGcnSkinManager()
	: m_Image(nullptr), m_Colors(&g_Config.GetGuiColor(0))
{
}

TGcnSkinManager::~TGcnSkinManager()
{
	delete m_Image;
}

bool TGcnSkinManager::LoadImage(const std::string& folder)
{
	// The quad batch is flushed first, so quads already queued are drawn while the old image still
	// exists.
	GlQuadBatch().Flush();
	delete m_Image;
	// On failure the old image is already deleted and m_Image stays null, so title bars are drawn
	// without a skin.
	m_Image = LoadImageFile(folder + "/System/" + "window.png");
	return m_Image != nullptr;
}

gcn::Image* TGcnSkinManager::LoadImageFile(const std::string& path)
{
	try {
		GlQuadBatch().NoteNewTexture();
		return gcn::Image::load(path, true);
	} catch (const gcn::Exception&) {
		LOG_ERROR("Failed to load image %s", path);
		return nullptr;
	}
}

void TGcnSkinManager::SetupWindow(gcn::Widget* window) const
{
	window->setBaseColor(m_Colors[GUICOLOR_WINDOW]);
	// The base colour fills the title bar and borders that TGcnWindow draws; the background, black
	// at alpha 192, colours its outline.
	window->setBackgroundColor(WINDOW_BACKGROUND);
}

void TGcnSkinManager::SetupPane(gcn::Widget* widget) const
{
	widget->setBackgroundColor(m_Colors[GUICOLOR_WINDOW]);
}

void TGcnSkinManager::SetupDarkPane(gcn::Widget* widget) const
{
	widget->setBackgroundColor(m_Colors[GUICOLOR_DARK_PANE]);
}

void TGcnSkinManager::SetupRadioButton(gcn::RadioButton* radioButton) const
{
	radioButton->setForegroundColor(g_Config.m_FontColor);
	radioButton->setBackgroundColor(m_Colors[GUICOLOR_RADIOBUTTON_BG]);
}

void TGcnSkinManager::SetupButton(gcn::Button* button) const
{
	button->setBaseColor(m_Colors[GUICOLOR_BUTTON_ENABLED]);
	button->setForegroundColor(g_Config.m_FontColor);
	button->setEnabled(true);
}

void TGcnSkinManager::SetupDisabledButton(gcn::Button* button) const
{
	button->setBaseColor(m_Colors[GUICOLOR_BUTTON_DISABLED]);
	button->setForegroundColor(g_Config.m_FontDisabledColor);
	button->setEnabled(false);
}

void TGcnSkinManager::SetupCheckBox(gcn::CheckBox* checkBox)
{
	checkBox->setForegroundColor(g_Config.m_FontColor);
	checkBox->setBackgroundColor(BLACK);
	checkBox->setEnabled(true);
}

void TGcnSkinManager::SetupDisabledCheckBox(gcn::CheckBox* checkBox)
{
	checkBox->setForegroundColor(LIGHT_GREY);
	checkBox->setBackgroundColor(GREY);
	checkBox->setEnabled(false);
}

void TGcnSkinManager::SetupListBox(gcn::ListBox* listBox) const
{
	listBox->setForegroundColor(g_Config.m_FontColor);
	listBox->setBackgroundColor(m_Colors[GUICOLOR_LISTBOX_BACKGROUND]);
	listBox->setSelectionColor(m_Colors[GUICOLOR_LISTBOX_SELECTION]);
}

void TGcnSkinManager::SetupScrollArea(gcn::ScrollArea* scrollArea) const
{
	scrollArea->setBackgroundColor(m_Colors[GUICOLOR_DARK_PANE]);
	scrollArea->setScrollbarWidth(g_Config.GetIntValue(CONFIG_SCROLLBAR_WIDTH));
}

void TDrawRectangleSlide::Set(int left, int right, int top, int bottom)
{
	m_Left = left;
	m_Right = right;
	m_Top = top;
	m_Bottom = bottom;
}

void TDrawRectangleSlide::DrawRectangle(gcn::Graphics* graphics, const gcn::Rectangle& r) const
{
	// With Set(0, -1, 0, -1), rectangle (10, 20, 50, 30) is drawn as (10, 20, 49, 29): the left
	// and top offsets move those edges, and the right and bottom offsets move the far ones.
	graphics->drawRectangle(gcn::Rectangle(r.x + m_Left, r.y + m_Top, r.width + m_Right - m_Left,
		r.height + m_Bottom - m_Top));
	// A point is also set at the bottom-left corner, whatever the offsets.
	graphics->drawPoint(r.x, r.y + r.height);
}

void DrawHighlightFrame(gcn::Graphics* graphics, const gcn::Rectangle& r)
{
	const int right = r.x + r.width;
	const int bottom = r.y + r.height;
	graphics->setColor(BLACK);
	// Black at inset 3 and along the outer edges, white at insets 2 and 1, which gives a white
	// band between two black lines.
	g_DrawRectangleSlide.DrawRectangle(graphics, gcn::Rectangle(r.x + 3, r.y + 3, r.width - 5, r.height - 5));
	graphics->drawLine(r.x, r.y, right, r.y);
	graphics->drawLine(r.x, bottom, right, bottom);
	graphics->drawLine(r.x, r.y, r.x, bottom);
	graphics->drawLine(right, r.y, right, bottom);
	graphics->setColor(WHITE);
	g_DrawRectangleSlide.DrawRectangle(graphics, gcn::Rectangle(r.x + 2, r.y + 2, r.width - 3, r.height - 3));
	g_DrawRectangleSlide.DrawRectangle(graphics, gcn::Rectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 1));
}

namespace
{
/// The group frame's edges, moved by (shift, shift), with a gap in the top edge for a caption of that width.
void DrawGroupFrameEdges(gcn::Graphics* graphics, const gcn::Rectangle& r, int captionWidth, int shift)
{
	const int left = r.x + shift;
	const int top = r.y + shift;
	const int right = r.x + r.width + shift;
	const int bottom = r.y + r.height + shift;
	graphics->drawLine(left, bottom, right, bottom);
	graphics->drawLine(left, top, left, bottom);
	graphics->drawLine(right, top, right, bottom);
	// The gap in the top edge runs from r.x + 8 to r.x + 8 + captionWidth and is not shifted, so
	// both passes leave it in the same place; with no caption, the two segments meet.
	graphics->drawLine(left, top, r.x + GROUP_CAPTION_INDENT, top);
	graphics->drawLine(r.x + captionWidth + GROUP_CAPTION_INDENT, top, right, top);
}
}

void DrawGroupFrame(gcn::Graphics* graphics, const gcn::Rectangle& r, const std::string& caption,
	TGcnCharDrawer* drawer)
{
	// Each byte of the caption counts as half a glyph: 8 bytes with 12-pixel glyphs give a
	// 48-pixel gap.
	const int captionWidth = drawer ? drawer->m_GlyphWidth * static_cast<int>(caption.size()) / 2 : 0;
	graphics->setColor(LIGHT_GREY);
	// The light grey pass sits one pixel right and down, and the white pass over it leaves a grey
	// shadow.
	DrawGroupFrameEdges(graphics, r, captionWidth, 1);
	graphics->setColor(WHITE);
	DrawGroupFrameEdges(graphics, r, captionWidth, 0);
	if (drawer)
		drawer->DrawString(graphics, r.x + GROUP_CAPTION_INDENT, r.y - drawer->m_GlyphHeight / 2, caption.c_str(),
			WHITE);
}

void DrawBoldText(gcn::Graphics* graphics, const std::string& text, int x, int y)
{
	graphics->drawText(text, x, y, gcn::Graphics::LEFT);
	// A second pass one pixel to the right thickens each stroke.
	graphics->drawText(text, x + 1, y, gcn::Graphics::LEFT);
}

void GLDrawLine(int x1, int y1, int x2, int y2, float lineWidth)
{
	GLDrawLines({ x1, y1, x2, y2 }, lineWidth);
}

void GLDrawLines(const std::vector<int>& coordinates, float lineWidth)
{
	std::vector<GLfloat> ends;
	// Four values make one line (x1, y1, x2, y2); a trailing group shorter than four is dropped,
	// so six values give one line.
	for (size_t i = 0; i + 3 < coordinates.size(); i += 4)
		ends.insert(ends.end(), coordinates.begin() + i, coordinates.begin() + i + 4);
	GlQuadBatch().AddLines(GL_LINES, ends, lineWidth);
}

void GLDrawCircle(int centerX, int centerY, int radius, float lineWidth)
{
	std::vector<GLfloat> points;
	for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
		// Sixteen points 22.5 degrees apart cover the full circle, and GL_LINE_LOOP joins the last
		// point back to the first.
		const float angle = i * CIRCLE_STEP_DEGREES * DEGREES_TO_RADIANS;
		points.push_back(centerX + std::cos(angle) * radius);
		points.push_back(centerY + std::sin(angle) * radius);
	}
	GlQuadBatch().AddLines(GL_LINE_LOOP, points, lineWidth);
}

void DrawImageStretched(gcn::Graphics* graphics, const gcn::Image* image, int srcX, int srcY, int srcWidth,
	int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight, float r, float g, float b, float a)
{
	const gcn::OpenGLImage* texture = dynamic_cast<const gcn::OpenGLImage*>(image);
	// An image that is not an OpenGL image is skipped without drawing.
	if (!texture)
		return;
	// The skin's texels lighten the colour towards white (the GL_BLEND environment of every quad).
	TQuadStyle style;
	style.texture = texture->getTextureHandle();
	style.blend = true;
	const GLfloat color[4] = { r, g, b, a };
	AddTexturedQuad(style, texture, graphics->getCurrentClipArea(), srcX, srcY, srcWidth, srcHeight,
		dstX, dstY, dstWidth, dstHeight, color);
	GlQuadBatch().SetBlend(false);
	FlushUnlessBatching(graphics);
}

void DrawImageStretchedAlpha(gcn::Graphics* graphics, const gcn::Image* image, int srcX, int srcY, int srcWidth,
	int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight, float a)
{
	// The one value fills all four colour components, so an a of 0.75 passes (0.75, 0.75, 0.75,
	// 0.75).
	DrawImageStretched(graphics, image, srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, a, a, a, a);
}
