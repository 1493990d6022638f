/*
 * Puts the battle on screen through guichan. The constructor adds the seven battle windows,
 * hidden, to the GUI's top container, and each view call from the controller sets fields of those
 * windows or shows, places and raises one. Input goes the other way: mouse events on the map pane
 * become cells through CellAt, command and magic buttons arrive through action, placement picks
 * through PlaceEntryChosen and function keys through keyPressed, and each is passed to m_Logic
 * when one is set. BeginBattle hands the map to the panes and starts the key listening that
 * EndBattle stops.
 */
#include "battle/ScreenBattleView.h"

#include "app/GameConfig.h"
#include "app/GameMaster.h"
#include "app/Logger.h"
#include "battle/BattleMap.h"
#include "battle/BattleMapLogic.h"
#include "battle/HexGeometry.h"
#include "gui/GuiContext.h"
#include "gui/MsgDlg.h"
#include "media/MorvalethImage.h"
#include "media/MorvalethMixer.h"

#include <cstdlib>
#include <SDL/SDL_keysym.h>
#include <guichan/actionevent.hpp>
#include <guichan/gui.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/container.hpp>

namespace
{
/// Milliseconds the music playing takes to fade out before the battle's.
const int MUSIC_FADE = 500;
const int MESSAGE_BUTTON_OK = 1;
}

TScreenBattleView::TScreenBattleView()
	: m_MagicWindow(this), m_Logic(nullptr), m_Map(nullptr), m_Top(nullptr), m_KeysListened(false)
{
	// The view registers itself with these windows so their presses reach mousePressed, action and
	// PlaceEntryChosen.
	m_MapWindow.SetMouseHandler(this);
	m_CommandWindow.SetActionListener(this);
	m_PlaceWindow.SetListener(this);
	// If there is no GUI, or its top is not a Container, dynamic_cast leaves m_Top null. The
	// windows are then made but never added, and ShowMapWindow does nothing.
	m_Top = g_GuiContext.m_Gui ? dynamic_cast<gcn::Container*>(g_GuiContext.m_Gui->getTop()) : nullptr;
	// The same seven windows are listed in the destructor and in EndBattle, so a window added here
	// must be added there too.
	gcn::Widget* const windows[] = {&m_MapWindow, &m_CommandWindow, &m_MagicWindow, &m_AnimationPane,
		&m_CharaListWindow, &m_PlaceWindow, &m_StatusWindow};
	for (gcn::Widget* window : windows) {
		window->setVisible(false);
		if (m_Top)
			m_Top->add(window);
	}
}

TScreenBattleView::~TScreenBattleView()
{
	// The listener is removed only if BeginBattle added it and EndBattle has not already removed
	// it.
	if (m_KeysListened && g_GuiContext.m_Gui)
		g_GuiContext.m_Gui->removeGlobalKeyListener(this);
	if (!m_Top)
		return;
	gcn::Widget* const windows[] = {&m_MapWindow, &m_CommandWindow, &m_MagicWindow, &m_AnimationPane,
		&m_CharaListWindow, &m_PlaceWindow, &m_StatusWindow};
	for (gcn::Widget* window : windows)
		m_Top->remove(window);
}

void TScreenBattleView::SetLogic(TBattleMapLogic* logic, bool stepEachFrame)
{
	m_Logic = logic;
	// The lambda holds the raw pointer, so the logic must outlive the view or be replaced first.
	// Otherwise the frame step is cleared, and the owner must call DoLogic itself.
	if (logic && stepEachFrame)
		m_MapWindow.SetFrameStep([logic]() { logic->DoLogic(); });
	else
		m_MapWindow.SetFrameStep(nullptr);
}

void TScreenBattleView::BeginBattle(const TBattleMap& map, const TValueLayer<int>& selection)
{
	m_Map = &map;
	// The selection is passed by address and must stay alive until EndBattle clears it.
	m_MapWindow.m_MapPane.SetMap(&map, &selection);
	// Cleared, not replaced: a new widget would not belong to the window.
	m_MapWindow.m_BottomPane.Clear();
	m_MapWindow.m_BottomPane.m_Map = &map;
	m_MapWindow.m_Message.clear();
	m_AnimationPane.Clear();
	// The flag stops a second BeginBattle without an EndBattle from adding the listener twice.
	if (!m_KeysListened && g_GuiContext.m_Gui) {
		g_GuiContext.m_Gui->addGlobalKeyListener(this);
		m_KeysListened = true;
	}
}

void TScreenBattleView::ShowMapWindow()
{
	if (!m_Top)
		return;
	// The layout needs the top container's size, so without a GUI the map window stays hidden.
	m_MapWindow.LayoutForBattle(m_Top->getWidth(), m_Top->getHeight());
	Raise(m_MapWindow);
}

void TScreenBattleView::HideMapWindow()
{
	m_MapWindow.setVisible(false);
}

void TScreenBattleView::EndBattle()
{
	gcn::Widget* const windows[] = {&m_MapWindow, &m_CommandWindow, &m_MagicWindow, &m_AnimationPane,
		&m_CharaListWindow, &m_PlaceWindow, &m_StatusWindow};
	for (gcn::Widget* window : windows)
		window->setVisible(false);
	if (m_KeysListened && g_GuiContext.m_Gui)
		g_GuiContext.m_Gui->removeGlobalKeyListener(this);
	m_KeysListened = false;
	// The map may go with the battle: nothing keeps pointing at it.
	m_MapWindow.m_MapPane.SetMap(nullptr, nullptr);
	m_MapWindow.m_BottomPane.m_Map = nullptr;
	m_PlaceWindow.m_Pane.SetList(nullptr, nullptr);
	m_Map = nullptr;
}

void TScreenBattleView::SetSpeed(int level)
{
	m_MapWindow.m_MapPane.SetFramesPerStep(level);
}

void TScreenBattleView::SetGauges(const TSideGauges& gauges)
{
	m_MapWindow.m_TopPane.m_Gauges = gauges;
	m_CharaListWindow.m_Pane.m_Gauges = gauges;
}

void TScreenBattleView::SetSprites(const std::vector<TCharaSprite>& sprites)
{
	m_MapWindow.m_MapPane.m_Sprites = sprites;
}

void TScreenBattleView::SetSprite(int slot, const TCharaSprite& sprite)
{
	std::vector<TCharaSprite>& sprites = m_MapWindow.m_MapPane.m_Sprites;
	if (slot >= 0 && slot < static_cast<int>(sprites.size()))
		sprites[slot] = sprite;
}

void TScreenBattleView::SetCursor(int x, int y)
{
	m_MapWindow.m_MapPane.SetCursor(x, y);
}

void TScreenBattleView::SetHover(int x, int y, int)
{
	m_MapWindow.m_BottomPane.m_CellX = x;
	m_MapWindow.m_BottomPane.m_CellY = y;
}

void TScreenBattleView::ScrollTo(int px, int py)
{
	m_MapWindow.ScrollTo(px, py);
}

void TScreenBattleView::SetHighlights(const std::vector<point_t>& cells)
{
	// The old frames are dropped first, so the list is replaced rather than grown. Each cell
	// becomes a HEX_CELL_SIZE square at the pixel CellTopLeft gives.
	std::vector<gcn::Rectangle>& frames = m_MapWindow.m_MapPane.m_Highlights;
	frames.clear();
	for (const point_t& cell : cells) {
		const point_t at = CellTopLeft(cell.x, cell.y);
		frames.push_back(gcn::Rectangle(at.x, at.y, HEX_CELL_SIZE, HEX_CELL_SIZE));
	}
}

void TScreenBattleView::SetMarks(const std::vector<point_t>& cells, const gcn::Color& colour)
{
	m_MapWindow.m_MapPane.m_Marks = cells;
	m_MapWindow.m_MapPane.m_MarkColour = colour;
}

void TScreenBattleView::AddPopup(int px, int py, const std::string& text, const gcn::Color& colour)
{
	m_MapWindow.m_MapPane.AddPopup(text, px, py, colour);
}

void TScreenBattleView::ClearPopups()
{
	m_MapWindow.m_MapPane.m_Popups.clear();
}

void TScreenBattleView::SetEffectSprites(const std::vector<TEffectSprite>& sprites)
{
	m_MapWindow.m_MapPane.m_Effects = sprites;
}

// The screen effect is one frame of its image, centred on the screen over every battle window.
void TScreenBattleView::SetScreenEffect(const TEffectSprite* sprite)
{
	// Null clears the pane's frame as well as hiding it.
	if (!sprite) {
		m_AnimationPane.Clear();
		m_AnimationPane.setVisible(false);
		return;
	}
	int width = 0;
	int height = 0;
	if (g_GameMaster.m_Image)
		g_GameMaster.m_Image->GetEffectImageSize(sprite->image, width, height);
	// The frame index counts row by row: a 256-pixel-wide image with 64-pixel frames has 4
	// columns, so row 2, column 1 is frame 9. Without a known size, with a frameWidth of 0 or with
	// frames wider than the image, columns falls back to 1, giving row + column.
	const int columns = sprite->frameWidth > 0 && width >= sprite->frameWidth ? width / sprite->frameWidth : 1;
	m_AnimationPane.Setup(sprite->image, sprite->frameWidth, sprite->frameHeight,
		sprite->row * columns + sprite->column);
	g_GuiContext.CenterWidget(&m_AnimationPane);
	m_AnimationPane.setVisible(true);
	Raise(m_AnimationPane);
}

void TScreenBattleView::SetSpecialName(const std::string& name)
{
	m_MapWindow.m_Message = name;
}

void TScreenBattleView::SetStatusLine(const std::string& text)
{
	m_MapWindow.m_BottomPane.m_StatusLine = text;
}

void TScreenBattleView::SetBottomChara(const TCharaInstance* chara, int side)
{
	TBattleBottomPane& pane = m_MapWindow.m_BottomPane;
	pane.m_CharaShown = chara != nullptr;
	if (!chara) {
		// A move type of -1 goes with no chara. The old m_Chara copy stays, but m_CharaShown is
		// false.
		pane.m_MoveType = -1;
		return;
	}
	pane.m_Chara = *chara;
	pane.m_CharaSide = side;
	pane.m_MoveType = chara->MoveType;
}

void TScreenBattleView::ShowCommandBar(const TCommandMenu& menu)
{
	// Keys pressed for an earlier chara do not command this one; while the settings are open the keys are
	// theirs (a key asked for by ショートカット is not lost), and closing them drops the rest.
	if (!IsConfigWindowVisible())
		g_GameMaster.ClearKeys();
	m_CommandWindow.Show(menu);
	PlaceCommandBar();
	Raise(m_CommandWindow);
}

void TScreenBattleView::PlaceCommandBar()
{
	const gcn::Rectangle map = m_MapWindow.getDimension();
	const gcn::Rectangle bottom = m_MapWindow.m_BottomPane.getDimension();
	const gcn::Rectangle area = m_MapWindow.getChildrenArea();
	// The bar is centred across the map window. bottom.y is measured inside the children area, so
	// map.y + area.y + bottom.y is the bottom pane's top on screen. For example, with map.y 0,
	// area.y 20, bottom.y 400 and a bar 40 high, the bar goes to y 372.
	m_CommandWindow.setPosition(map.x + (map.width - m_CommandWindow.getWidth()) / 2,
		map.y + area.y + bottom.y - m_CommandWindow.getHeight() - 8);
}

void TScreenBattleView::HideCommandBar()
{
	m_CommandWindow.setVisible(false);
}

void TScreenBattleView::ShowMagicWindow(const TCharaInstance& chara, const std::vector<int>& useCounts)
{
	m_MagicWindow.SetChara(chara, useCounts);
	g_GameMaster.KeepDialogsOnTop();
}

void TScreenBattleView::HideMagicWindow()
{
	m_MagicWindow.setVisible(false);
}

void TScreenBattleView::ShowPlacement(const std::vector<TCharaInstance>& charas, const std::vector<int>& placed)
{
	m_PlaceWindow.m_Pane.SetList(&charas, &placed);
	m_PlaceWindow.Show();
	// Centred vertically at the left edge; without a top container the window keeps its previous
	// position.
	if (m_Top)
		m_PlaceWindow.setPosition(0, (m_Top->getHeight() - m_PlaceWindow.getHeight()) / 2);
	Raise(m_PlaceWindow);
}

void TScreenBattleView::SelectPlacement(int index)
{
	m_PlaceWindow.m_Pane.m_Selected = index;
}

void TScreenBattleView::HidePlacement()
{
	m_PlaceWindow.setVisible(false);
	m_PlaceWindow.m_Pane.SetList(nullptr, nullptr);
}

void TScreenBattleView::ShowCharaList(const std::vector<int>& masters,
	const std::vector<std::vector<TCharaInstance>*>& sides, bool flag)
{
	m_CharaListWindow.Show(masters, sides, flag);
	g_GameMaster.KeepDialogsOnTop();
}

void TScreenBattleView::HideCharaList()
{
	m_CharaListWindow.setVisible(false);
}

void TScreenBattleView::ShowFullStatus(const TCharaInstance& chara)
{
	m_StatusWindow.Show(chara);
	g_GuiContext.CenterWidget(&m_StatusWindow);
	Raise(m_StatusWindow);
}

void TScreenBattleView::HideFullStatus()
{
	m_StatusWindow.setVisible(false);
}

bool TScreenBattleView::IsFullStatusVisible() const
{
	return m_StatusWindow.isVisible();
}

void TScreenBattleView::ShowMessage(const std::string& text)
{
	// Closing is left to the dialog's own time-out of g_Config.m_MessageTimeoutFrame frames.
	ShowMsgDlg("Information", text, MESSAGE_BUTTON_OK, g_Config.m_MessageTimeoutFrame);
}

bool TScreenBattleView::IsMessageVisible() const
{
	return IsMsgDlgVisible();
}

void TScreenBattleView::HideMessage()
{
	HideMsgDlg();
}

bool TScreenBattleView::IsConfigWindowVisible() const
{
	return g_GameMaster.IsConfigWindowVisible();
}

void TScreenBattleView::PlayMusic(int music)
{
	if (g_GameMaster.m_Mixer)
		g_GameMaster.m_Mixer->ChangeMusic(music, MUSIC_FADE);
}

void TScreenBattleView::PlayCommonMusic(int id)
{
	if (g_GameMaster.m_Mixer)
		g_GameMaster.m_Mixer->ChangeCommonMusic(id, MUSIC_FADE);
}

void TScreenBattleView::PlaySound(int id)
{
	if (g_GameMaster.m_Mixer)
		g_GameMaster.m_Mixer->PlayCommonSound(id);
}

// The settings and the save slots, opened over the battle, and a message stay in front of the battle's
// windows that come up while they are open: the next chara's command bar never covers their buttons.
void TScreenBattleView::Raise(gcn::Widget& window)
{
	window.requestMoveToTop();
	// The order matters: moving the window to the top and then calling KeepDialogsOnTop puts the
	// dialogs back above it.
	g_GameMaster.KeepDialogsOnTop();
}

point_t TScreenBattleView::CellAt(int px, int py) const
{
	// {-1, 0} means there is no map; callers test only x.
	return m_Map ? CellFromPixel(px, py, m_Map->GetWidth(), m_Map->GetHeight()) : point_t{-1, 0};
}

void TScreenBattleView::mousePressed(gcn::MouseEvent& mouseEvent)
{
	const point_t cell = CellAt(mouseEvent.getX(), mouseEvent.getY());
	// Only the left button passes true; any other button reaches MapPressed as false.
	if (m_Logic && cell.x != -1)
		m_Logic->MapPressed(cell.x, cell.y, mouseEvent.getButton() == gcn::MouseEvent::LEFT);
}

void TScreenBattleView::mouseMoved(gcn::MouseEvent& mouseEvent)
{
	const point_t cell = CellAt(mouseEvent.getX(), mouseEvent.getY());
	if (m_Logic && cell.x != -1)
		m_Logic->MapHovered(cell.x, cell.y);
}

void TScreenBattleView::PlaceEntryChosen(int entry)
{
	if (m_Logic)
		m_Logic->PlacementListPressed(entry);
}

void TScreenBattleView::action(const gcn::ActionEvent& actionEvent)
{
	if (!m_Logic)
		return;
	// CommandOf gives -1 for sources that are not command buttons. The magic pane's action id is
	// read with atoi, which yields 0 for text that is not a number.
	const int command = m_CommandWindow.CommandOf(actionEvent.getSource());
	if (command != -1)
		m_Logic->CommandPressed(command);
	else if (m_MagicWindow.IsPane(actionEvent.getSource()))
		m_Logic->MagicChosen(std::atoi(actionEvent.getId().c_str()));
}

// Function keys are numbered alike by guichan and SDL.
void TScreenBattleView::keyPressed(gcn::KeyEvent& keyEvent)
{
	const int key = keyEvent.getKey().getValue();
	// Keys outside F1 to F15 are ignored; F3, for example, goes on as SDLK_F1 + 2.
	if (m_Logic && key >= gcn::Key::F1 && key <= gcn::Key::F15)
		m_Logic->KeyPressed(SDLK_F1 + (key - gcn::Key::F1));
}
