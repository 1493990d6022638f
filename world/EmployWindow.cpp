/*
 * Builds the hire window and the window that offers a found hero. The hire window reads its rows
 * from a list model of candidate character definitions. Setup fills the model, places the list and
 * buttons, clears the choice and disables hiring; after that, each change of choice enables "雇う"
 * only when the chosen candidate's cost fits the funds given at Setup. The hero pane draws the
 * area, the hero and the costs over its own ground, but only after Show has set a valid area and
 * character. The buttons are only placed here; their clicks go to listeners elsewhere.
 */
#include "world/EmployWindow.h"

#include "app/GameMaster.h"
#include "app/Logger.h"
#include "gui/GuiContext.h"
#include "gui/SkinManager.h"
#include "media/CharDrawer.h"
#include "media/MorvalethImage.h"
#include "model/CharaData.h"
#include "model/MorvalethData.h"
#include "model/MorvalethGame.h"
#include "world/WorldWindowLayout.h"

#include <guichan/graphics.hpp>

namespace
{
const gcn::Color WHITE(255, 255, 255, 255);
const int TITLE_HEIGHT = 20;
}

void TEmployListModel::Set(const std::vector<int>& candidates, int race, const TMorvalethData* data)
{
	m_Candidates = candidates;
	m_Race = race;
	m_Data = data;
}

int TEmployListModel::getNumberOfElements()
{
	return static_cast<int>(m_Candidates.size());
}

std::string TEmployListModel::getElementAt(int i)
{
	// A row asked for before Set, or outside the candidates, comes back as an empty string.
	if (!m_Data || i < 0 || i >= getNumberOfElements())
		return "";
	const TCharaData& chara = m_Data->GetCharaData(m_Candidates[i]);
	const std::string row = FormatText("%s　（費用%dLey）", chara.Name, chara.EmployCost);
	// The "同" mark is added only when the candidate's race equals the race given to Set.
	return chara.Race == m_Race ? "同" + row : row;
}

TEmployWindow::TEmployWindow()
	: m_List(&m_Model), m_HireButton("雇う"), m_CancelButton("やめる"), m_Funds(0), m_Data(nullptr), m_LaidOut(false)
{
	setTitleBarHeight(TITLE_HEIGHT);
	m_List.addSelectionListener(this);
}

void TEmployWindow::Setup(const std::vector<int>& candidates, int race, int funds, const TMorvalethData& data)
{
	m_Model.Set(candidates, race, &data);
	m_Funds = funds;
	m_Data = &data;
	// The widgets are placed and added on the first Setup only, so opening the window again does
	// not add them to the container a second time.
	if (!m_LaidOut) {
		m_LaidOut = true;
		m_List.setWidth(320);
		m_ListArea.setContent(&m_List);
		m_ListArea.setDimension(gcn::Rectangle(0, 0, 320, 160));
		m_ListArea.setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
		m_HireButton.setDimension(gcn::Rectangle(328, 40, 64, 24));
		m_CancelButton.setDimension(gcn::Rectangle(328, 80, 64, 24));
		add(&m_ListArea);
		add(&m_HireButton);
		add(&m_CancelButton);
	}
	m_List.setSelected(-1);
	if (g_GameMaster.m_Skin) {
		g_GameMaster.m_Skin->SetupListBox(&m_List);
		g_GameMaster.m_Skin->SetupScrollArea(&m_ListArea);
		g_GameMaster.m_Skin->SetupButton(&m_CancelButton);
		g_GameMaster.m_Skin->SetupWindow(this);
	}
	// Hiring stays disabled here whether or not clearing the choice above told the listener.
	SetButtonUsable(m_HireButton, false);
	// The size follows the children: a 320-pixel list plus buttons at x 328 and 64 wide give about
	// 392 pixels of content.
	resizeToContent();
	setVisible(true);
}

int TEmployWindow::GetSelectedChara() const
{
	const int row = m_List.getSelected();
	// A stale row past the end of the candidates counts as no choice, the same as -1.
	return row >= 0 && row < static_cast<int>(m_Model.m_Candidates.size()) ? m_Model.m_Candidates[row] : -1;
}

bool TEmployWindow::CanHireSelected() const
{
	const int chara = GetSelectedChara();
	// The funds are those from Setup, and a cost equal to them is allowed: with funds of 100, a
	// cost of 100 can be hired and a cost of 120 cannot.
	return chara >= 0 && m_Data && m_Data->GetCharaData(chara).EmployCost <= m_Funds;
}

void TEmployWindow::valueChanged(const gcn::SelectionEvent&)
{
	SetButtonUsable(m_HireButton, CanHireSelected());
}

void TEmployWindow::draw(gcn::Graphics* graphics)
{
	TGcnWindow::draw(graphics);
	graphics->setFont(getFont());
	graphics->setColor(WHITE);
	// The title sits at (4, 2), inside the 20-pixel title bar.
	DrawBoldText(graphics, "雇用", 4, 2);
}

TEmployHeroPane::TEmployHeroPane()
	: m_StatusButton("詳細"), m_HireButton("雇う"), m_DeclineButton("雇わない"), m_Area(-1), m_Chara(-1), m_Funds(0)
{
	const struct {
		gcn::Button* button;
		int x;
		int y;
	} buttons[] = { { &m_StatusButton, 112, 96 }, { &m_HireButton, 4, 132 }, { &m_DeclineButton, 112, 132 } };
	for (const auto& b : buttons) {
		b.button->setDimension(gcn::Rectangle(b.x, b.y, 80, 24));
		if (g_GameMaster.m_Skin)
			g_GameMaster.m_Skin->SetupButton(b.button);
		add(b.button);
	}
	if (g_GameMaster.m_Skin)
		g_GameMaster.m_Skin->SetupDarkPane(this);
	setSize(196, 160);
}

void TEmployHeroPane::draw(gcn::Graphics* graphics)
{
	graphics->setColor(getBackgroundColor());
	graphics->fillRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));
	const TMorvalethGame* game = g_GameMaster.m_Game.get();
	const TMorvalethData* data = g_GameMaster.m_Data.get();
	TGcnCharDrawer* small = g_GuiContext.GetCharDrawer(12);
	TGcnCharDrawer* large = g_GuiContext.GetCharDrawer(16);
	// Without a game, the data, both fonts, a valid area and a hero, only the ground and the
	// buttons are drawn.
	if (game && data && small && large && m_Area >= 0 && m_Area < game->GetAreaCount() && m_Chara >= 0) {
		const TCharaData& hero = data->GetCharaData(m_Chara);
		small->DrawString(graphics, 4, 4, m_Place.c_str(), WHITE);
		small->DrawString(graphics, 4, 18, "人材を発見した", WHITE);
		large->DrawString(graphics, 16, 40, hero.Name.c_str(), WHITE);
		// The second draw, one pixel to the right, makes the name bold.
		large->DrawString(graphics, 17, 40, hero.Name.c_str(), WHITE);
		if (g_GameMaster.m_Image)
			g_GameMaster.m_Image->DrawChara(graphics, 160, 8, hero.ChipImage);
		small->DrawString(graphics, 4, 64,
			FormatText("雇用費 %3dLey  維持費 %3dLey", hero.EmployCost, hero.TurnCost).c_str(), WHITE);
		small->DrawString(graphics, 4, 88, FormatText("軍資金 %4dLey", m_Funds).c_str(), WHITE);
		small->DrawString(graphics, 4, 104, "雇いますか？", WHITE);
	}
	drawChildren(graphics);
}

TEmployHeroWindow::TEmployHeroWindow()
{
	setOpaque(false);
	add(&m_Pane);
	if (g_GameMaster.m_Skin)
		g_GameMaster.m_Skin->SetupWindow(this);
}

void TEmployHeroWindow::Show(int area, int chara, int funds)
{
	m_Pane.m_Area = area;
	const TMorvalethGame* game = g_GameMaster.m_Game.get();
	// The place text is built once here rather than on each draw. It is empty for an area out of
	// range.
	m_Pane.m_Place = game && area >= 0 && area < game->GetAreaCount()
		? FormatText("%sで", game->GetArea(area).Name) : std::string();
	m_Pane.m_Chara = chara;
	m_Pane.m_Funds = funds;
	resizeToContent();
	setVisible(true);
	requestMoveToTop();
	// The window is centred after resizeToContent, so the centring uses its final size.
	g_GuiContext.CenterWidget(this);
}
