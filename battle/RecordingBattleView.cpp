/*
 * Records each call the battle controller makes as one text line in m_Lines, and also keeps the
 * latest sprites, highlights, status line, bottom chara, menu and placement state for tests to
 * inspect. Show and hide calls set and clear visibility flags, and EndBattle clears the window
 * flags and forgets the placement list. Messages are timed by Tick: ShowMessage starts a countdown
 * of m_MessageTicks, each Tick lowers it by one, and IsMessageVisible holds while it is above
 * zero.
 */
#include "battle/RecordingBattleView.h"

#include "app/Logger.h"

#include <algorithm>

// Clamped so a shown message lasts at least one Tick; 0 or -5 both become 1.
TRecordingBattleView::TRecordingBattleView(int messageTicks)
	: m_MessageTicks(std::max(1, messageTicks))
{
}

void TRecordingBattleView::Tick()
{
	// Stops at zero, so Ticks with no message up never make the count negative.
	if (m_MessageTicksLeft > 0)
		--m_MessageTicksLeft;
}

int TRecordingBattleView::Count(const std::string& prefix) const
{
	// compare takes at most prefix.size() characters of the line, so "SetSprite" matches both
	// "SetSprites 3" and "SetSprite 0 (1,2) (1,2) 0". A line shorter than the prefix never
	// matches, and an empty prefix matches every line.
	return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(),
		[&prefix](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; }));
}

void TRecordingBattleView::BeginBattle(const TBattleMap&, const TValueLayer<int>& selection)
{
	// Only the address is kept, and EndBattle does not clear it, so the layer must outlive any use
	// of m_Selection.
	m_Selection = &selection;
	Record("BeginBattle");
}

void TRecordingBattleView::ShowMapWindow()
{
	m_MapWindowVisible = true;
	Record("ShowMapWindow");
}

void TRecordingBattleView::HideMapWindow()
{
	m_MapWindowVisible = false;
	Record("HideMapWindow");
}

void TRecordingBattleView::EndBattle()
{
	m_MapWindowVisible = false;
	m_CommandBarVisible = false;
	m_FullStatusVisible = false;
	// Only the pointer is dropped, so nothing points at a list that may go with the battle;
	// m_PlacementSelected keeps its last value.
	m_PlacementCharas = nullptr;
	Record("EndBattle");
}

void TRecordingBattleView::SetSpeed(int level)
{
	Record(FormatText("SetSpeed %d", level));
}

void TRecordingBattleView::SetSprites(const std::vector<TCharaSprite>& sprites)
{
	m_Sprites = sprites;
	Record(FormatText("SetSprites %d", static_cast<int>(sprites.size())));
}

void TRecordingBattleView::SetSprite(int slot, const TCharaSprite& sprite)
{
	// An out-of-range slot leaves m_Sprites unchanged but is still recorded, so tests still see
	// the call.
	if (slot >= 0 && slot < static_cast<int>(m_Sprites.size()))
		m_Sprites[slot] = sprite;
	Record(FormatText("SetSprite %d (%d,%d) (%d,%d) %d", slot, sprite.cell.x, sprite.cell.y, sprite.target.x,
		sprite.target.y, sprite.progress));
}

void TRecordingBattleView::ScrollTo(int px, int py)
{
	Record(FormatText("ScrollTo %d %d", px, py));
}

void TRecordingBattleView::SetHighlights(const std::vector<point_t>& cells)
{
	m_Highlights = cells;
	Record(FormatText("SetHighlights %d", static_cast<int>(cells.size())));
}

void TRecordingBattleView::AddPopup(int px, int py, const std::string& text, const gcn::Color& colour)
{
	Record(FormatText("AddPopup %d %d %s %d,%d,%d", px, py, text, colour.r, colour.g, colour.b));
}

void TRecordingBattleView::SetStatusLine(const std::string& text)
{
	m_StatusLine = text;
	Record("SetStatusLine " + text);
}

void TRecordingBattleView::SetBottomChara(const TCharaInstance* chara, int side)
{
	// A null chara clears only the flag; m_BottomChara and m_BottomSide keep the previous chara's
	// values.
	m_BottomCharaShown = chara != nullptr;
	if (chara) {
		m_BottomChara = *chara;
		m_BottomSide = side;
	}
	Record(chara ? FormatText("SetBottomChara %d %d", chara->CharaIndex, side) : std::string("SetBottomChara none"));
}

void TRecordingBattleView::ShowCommandBar(const TCommandMenu& menu)
{
	m_Menu = menu;
	m_CommandBarVisible = true;
	Record("ShowCommandBar");
}

void TRecordingBattleView::HideCommandBar()
{
	m_CommandBarVisible = false;
	Record("HideCommandBar");
}

void TRecordingBattleView::ShowMagicWindow(const TCharaInstance&, const std::vector<int>&)
{
	Record("ShowMagicWindow");
}

void TRecordingBattleView::HideMagicWindow()
{
	Record("HideMagicWindow");
}

void TRecordingBattleView::ShowPlacement(const std::vector<TCharaInstance>& charas, const std::vector<int>&)
{
	// The caller's vector is kept by address, not copied, so it must live until HidePlacement or
	// EndBattle drops it.
	m_PlacementCharas = &charas;
	m_PlacementSelected = 0;
	Record(FormatText("ShowPlacement %d", static_cast<int>(charas.size())));
}

void TRecordingBattleView::SelectPlacement(int index)
{
	m_PlacementSelected = index;
	Record(FormatText("SelectPlacement %d", index));
}

void TRecordingBattleView::HidePlacement()
{
	m_PlacementCharas = nullptr;
	Record("HidePlacement");
}

void TRecordingBattleView::ShowCharaList(const std::vector<int>&, const std::vector<std::vector<TCharaInstance>*>&,
	bool flag)
{
	Record(FormatText("ShowCharaList %d", flag ? 1 : 0));
}

void TRecordingBattleView::HideCharaList()
{
	Record("HideCharaList");
}

void TRecordingBattleView::ShowFullStatus(const TCharaInstance& chara)
{
	m_FullStatusVisible = true;
	Record(FormatText("ShowFullStatus %d", chara.CharaIndex));
}

void TRecordingBattleView::HideFullStatus()
{
	m_FullStatusVisible = false;
	Record("HideFullStatus");
}

void TRecordingBattleView::ShowMessage(const std::string& text)
{
	// Every text is kept, and a new message restarts the countdown even while one is still up.
	m_Messages.push_back(text);
	m_MessageTicksLeft = m_MessageTicks;
	Record("ShowMessage " + text);
}

void TRecordingBattleView::HideMessage()
{
	m_MessageTicksLeft = 0;
	Record("HideMessage");
}

void TRecordingBattleView::PlayMusic(int music)
{
	Record(FormatText("PlayMusic %d", music));
}

void TRecordingBattleView::PlayCommonMusic(int id)
{
	Record(FormatText("PlayCommonMusic %d", id));
}

void TRecordingBattleView::PlaySound(int id)
{
	Record(FormatText("PlaySound %d", id));
}
