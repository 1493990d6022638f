/*
 * Computes where the world map's windows and hover hints sit on the screen, from the screen size
 * and points on the map. KeepOnScreen pulls rectangles back inside the screen's margin, and the
 * other placement functions use it. PlaceBesideMap tries fixed candidate spots and takes the first
 * one that overlaps none of the given rectangles. PlacePlayerWindows settles the master window
 * first and then lifts the area window clear of it.
 */
#include "world/WorldWindowLayout.h"

#include "app/GameMaster.h"
#include "gui/SkinManager.h"

#include <algorithm>
#include <guichan/widgets/button.hpp>

namespace
{
/// How far from the centre line a window beside the map stays.
const int BESIDE_MAP_GAP = 64;
/// How far below an area's point its hint shows.
const int HINT_DROP = 40;

/// A window's start along one side of the screen, kept inside the margin where the window fits within it.
int KeepInside(int start, int size, int screen, int margin)
{
	// The margin applies only where the window plus both margins fits. Size 100 on screen 200 with
	// margin 4 allows starts from 4 to 96; size 300 gives edge 0.
	const int edge = size + 2 * margin <= screen ? margin : 0;
	// The max comes last, so an oversized window starts at 0 and its top-left stays visible.
	return std::max(edge, std::min(start, screen - edge - size));
}
}

int CenteredScroll(int point, int view, int maxScroll)
{
	// A negative maxScroll counts as 0. Point 500, view 200, maxScroll 250 gives 400, capped to
	// 250.
	return std::min(std::max(point - view / 2, 0), std::max(maxScroll, 0));
}

gcn::Rectangle KeepOnScreen(gcn::Rectangle window, int screenWidth, int screenHeight, int margin)
{
	window.x = KeepInside(window.x, window.width, screenWidth, margin);
	window.y = KeepInside(window.y, window.height, screenHeight, margin);
	return window;
}

gcn::Rectangle PlaceBesideMap(int pointScreenX, int width, int height, int screenWidth, int screenHeight,
	const std::vector<gcn::Rectangle>& keepClear)
{
	const bool left = pointScreenX < screenWidth / 2;
	// Screen 800, width 200, point x 100 is on the left half, so away is 464 and near is 136.
	const int away = left ? screenWidth / 2 + BESIDE_MAP_GAP : screenWidth / 2 - width - BESIDE_MAP_GAP;
	const int near = left ? screenWidth / 2 - width - BESIDE_MAP_GAP : screenWidth / 2 + BESIDE_MAP_GAP;
	const int centred = (screenHeight - height) / 2;
	const struct {
		int x;
		int y;
	} candidates[] = { { away, centred }, { away, screenHeight - height }, { away, 0 }, { near, screenHeight - height },
		{ near, 0 } };
	// Each candidate is clamped before it is tested, so the test sees its final place.
	for (const auto& candidate : candidates) {
		const gcn::Rectangle place = KeepOnScreen(gcn::Rectangle(candidate.x, candidate.y, width, height),
			screenWidth, screenHeight, SCREEN_MARGIN);
		if (std::none_of(keepClear.begin(), keepClear.end(),
				[&place](const gcn::Rectangle& clear) { return place.isIntersecting(clear); }))
			return place;
	}
	// When every candidate covers something, the first spot is used anyway.
	return KeepOnScreen(gcn::Rectangle(away, centred, width, height), screenWidth, screenHeight, SCREEN_MARGIN);
}

gcn::Rectangle AreaMarker(int screenX, int screenY)
{
	return gcn::Rectangle(screenX - 17, screenY + 7, 47, 47);
}

gcn::Rectangle PlaceHint(int pointX, int pointY, int width, int height, int screenWidth, int screenHeight)
{
	gcn::Rectangle hint(pointX, pointY + HINT_DROP, width, height);
	if (hint.x + width > screenWidth)
		hint.x -= width;
	if (hint.y + height > screenHeight)
		hint.y -= height + HINT_DROP;
	return hint;
}

void PlacePlayerWindows(gcn::Rectangle& areaWindow, gcn::Rectangle& masterWindow, int screenWidth,
	int screenHeight)
{
	areaWindow.x = AREA_WINDOW_X;
	areaWindow.y = AREA_WINDOW_Y;
	masterWindow.x = AREA_WINDOW_X;
	masterWindow.y = AREA_WINDOW_Y + areaWindow.height + MASTER_WINDOW_GAP;
	masterWindow = KeepOnScreen(masterWindow, screenWidth, screenHeight);
	const gcn::Rectangle menu(0, screenHeight - SYSTEM_MENU_HEIGHT, SYSTEM_MENU_WIDTH, SYSTEM_MENU_HEIGHT);
	// The test uses the clamped place, and the window is clamped again because the shift right can
	// push it past the edge.
	if (masterWindow.isIntersecting(menu))
		masterWindow.x = SYSTEM_MENU_WIDTH + AREA_WINDOW_X;
	masterWindow = KeepOnScreen(masterWindow, screenWidth, screenHeight);
	const int clearY = masterWindow.y - MASTER_WINDOW_GAP - areaWindow.height;
	// Area height 200 and master y 300 give clearY 92, so y stays 48. The floor of 28 can leave an
	// overlap on short screens.
	areaWindow.y = std::max(AREA_WINDOW_MIN_Y, std::min(AREA_WINDOW_Y, clearY));
}

bool TDoubleClick::Click(int frame, int row, int limit)
{
	// A second click needs a pending first click, the same non-negative row, and at most limit
	// frames since.
	const bool second = m_Frame >= 0 && frame <= m_Frame + limit && row == m_Row && row >= 0;
	// After a double click both fields reset, so a third click counts as a new first.
	m_Frame = second ? -1 : frame;
	m_Row = second ? -1 : row;
	return second;
}

void SetButtonUsable(gcn::Button& button, bool usable)
{
	const TGcnSkinManager* skin = g_GameMaster.m_Skin.get();
	// Without a skin, only the enabled state changes.
	if (!skin)
		button.setEnabled(usable);
	else if (usable)
		skin->SetupButton(&button);
	else
		skin->SetupDisabledButton(&button);
}
