/*
 * Draws each game window by hand: the outline in the background colour, then the title bar, border
 * strips and, when opaque, the body in the base colour, then the children and the caption. The
 * skin sets the colours at construction, and the title bar lays the skin image over its fill at
 * 0.75 opacity. The window is split at getChildrenArea: what lies above the children area is title
 * bar, what lies beside and below it is border.
 */
#include "gui/GcnWindow.h"

#include "app/GameMaster.h"
#include "gui/SkinManager.h"

#include <guichan/exception.hpp>
#include <guichan/font.hpp>
#include <guichan/graphics.hpp>
#include <guichan/image.hpp>

namespace
{
const float SKIN_ALPHA = 0.75f;
const int CAPTION_MARGIN = 4;
}

TGcnWindow::TGcnWindow()
{
	ApplySkin();
}

TGcnWindow::TGcnWindow(const std::string& caption)
	: gcn::Window(caption)
{
	ApplySkin();
}

void TGcnWindow::ApplySkin()
{
	// With frame size 0, guichan adds no frame of its own; without a skin, guichan's default
	// colours stay.
	setFrameSize(0);
	if (g_GameMaster.m_Skin)
		g_GameMaster.m_Skin->SetupWindow(this);
}

void TGcnWindow::draw(gcn::Graphics* graphics)
{
	const gcn::Rectangle children = getChildrenArea();
	graphics->setColor(getBackgroundColor());
	g_DrawRectangleSlide.DrawRectangle(graphics, gcn::Rectangle(0, 0, getWidth(), getHeight()));
	graphics->setColor(getBaseColor());
	DrawTitleBar(graphics, children);
	DrawBody(graphics, children);
	drawChildren(graphics);
	DrawCaption(graphics);
	drawChildren(graphics);
}

void TGcnWindow::DrawTitleBar(gcn::Graphics* graphics, const gcn::Rectangle& children)
{
	// With children at y 20, the bar covers rows 1 to 19; when the children start at y 1 or above,
	// no bar is drawn.
	const int height = children.y - 1;
	if (height < 1)
		return;
	// The skin is laid over the window's own colour, never over what lies under the window: a title bar
	// that let the widgets below show through would seem to hold their buttons.
	graphics->fillRectangle(gcn::Rectangle(1, 1, getWidth() - 2, height));
	const gcn::Image* skin = g_GameMaster.m_Skin ? g_GameMaster.m_Skin->m_Image : nullptr;
	if (skin)
		DrawImageStretchedAlpha(graphics, skin, 0, 0, skin->getWidth(), skin->getHeight(), 1, 1, getWidth() - 2,
			height, SKIN_ALPHA);
}

void TGcnWindow::DrawBody(gcn::Graphics* graphics, const gcn::Rectangle& d)
{
	const int width = getWidth();
	const int height = getHeight();
	// Example: for a 200 by 196 window with children area (4, 20, 192, 170), the strips are (1,
	// 20, 3, 170), (196, 20, 3, 170) and (1, 190, 198, 5).
	graphics->fillRectangle(gcn::Rectangle(1, d.y, d.x - 1, d.height));
	graphics->fillRectangle(gcn::Rectangle(d.x + d.width, d.y, width - d.x - d.width - 1, d.height));
	graphics->fillRectangle(gcn::Rectangle(1, d.y + d.height, width - 2, height - d.y - d.height - 1));
	if (isOpaque())
		graphics->fillRectangle(d);
}

void TGcnWindow::DrawCaption(gcn::Graphics* graphics)
{
	const int titleBarHeight = static_cast<int>(getTitleBarHeight());
	// A 20-pixel title bar and a 14-pixel font give y = 3.
	const int y = (titleBarHeight - getFont()->getHeight()) / 2;
	int x = 0;
	switch (getAlignment()) {
	case gcn::Graphics::LEFT:
		x = CAPTION_MARGIN;
		break;
	case gcn::Graphics::CENTER:
		x = getWidth() / 2;
		break;
	case gcn::Graphics::RIGHT:
		x = getWidth() - CAPTION_MARGIN;
		break;
	default:
		throw gcn::Exception("Unknown alignment.", "TGcnWindow::draw", __FILE__, __LINE__);
	}
	graphics->setColor(getForegroundColor());
	graphics->setFont(getFont());
	// The clip ends a row above the bar's bottom, so a long caption is cut there.
	graphics->pushClipArea(gcn::Rectangle(0, 0, getWidth(), titleBarHeight - 1));
	graphics->drawText(getCaption(), x, y, getAlignment());
	graphics->popClipArea();
}
