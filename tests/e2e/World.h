#ifndef MORVALETH_TESTS_E2E_WORLD_H
#define MORVALETH_TESTS_E2E_WORLD_H

// The world map of an 800 x 600 window as a person finds it: the map pane, the sample's areas on it,
// the area window with its character chips, buttons and standing order, the master window and the
// system menu; the employ, move, hero and dismiss windows and the tables; and a player's hand that
// presses buttons with a slide.

#include "e2e/PlayDriver.h"
#include "e2e/Screens.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace world
{
const TColour PANE_BLUE = 0x000020;
const TColour BUTTON_GREY = 0x808080;
const TColour DIALOG_GREY = 0xA0A0A0;

// The map pane's origin on the screen: an area's point (x, y) is clicked at (x + 132, y + 57).
inline int AreaX(int mapX)
{
	return mapX + 132;
}
inline int AreaY(int mapY)
{
	return mapY + 57;
}
// Points of the sample's areas on its field map.
const int A01[] = {195, 120};
const int A02[] = {265, 120};
const int A03[] = {445, 120};
const int A06[] = {265, 360};

// A pane of character chips from its top-left corner: 5 a row, 40 pixels apart, up to 20.
inline TRect PaneChipCell(int left, int top, int i)
{
	return {left + 4 + 40 * (i % 5), top + 4 + 40 * (i / 5), 28, 28};
}
inline int PaneChipCount(const TShot& shot, int left, int top)
{
	int count = 0;
	for (int i = 0; i < 20; ++i)
		count += shot.ShareOf(PaneChipCell(left, top, i), PANE_BLUE, 8) < 0.8;
	return count;
}

// The area window's character chips.
const int AREA_CHIPS[] = {6, 42};
inline TRect ChipCell(int i)
{
	return PaneChipCell(AREA_CHIPS[0], AREA_CHIPS[1], i);
}
inline int ChipX(int i)
{
	return 24 + 40 * (i % 5);
}
inline int ChipY(int i)
{
	return 60 + 40 * (i / 5);
}
inline int ChipCount(const TShot& shot)
{
	return PaneChipCount(shot, AREA_CHIPS[0], AREA_CHIPS[1]);
}
/// A chosen chip of the area window stands in a dark red frame.
inline bool ChipChosen(const TShot& shot, int i)
{
	return shot.ShareOf({ChipX(i) - 18, ChipY(i) - 8, 3, 16}, 0x800010, 12) > 0.8;
}
/// The area window shows so many character chips.
inline TCheck Chips(int count)
{
	return [count](const TShot& shot) { return ChipCount(shot) == count; };
}

// Buttons of the area window, the master window and the system menu.
const int MOVE_BUTTON[] = {258, 228};
const int EMPLOY_BUTTON[] = {258, 256};
const int DISMISS_BUTTON[] = {258, 284};
const int AREA_GRID_BUTTON[] = {138, 497};
const int MASTER_GRID_BUTTON[] = {138, 525};
const int HERO_GRID_BUTTON[] = {138, 553};
const int POWER_MAP_BUTTON[] = {138, 581};
const int ALLIANCE_BUTTON[] = {234, 497};
const int WAR_BUTTON[] = {234, 525};
const int TURN_END_BUTTON[] = {234, 553};
const TRect SAVE_BUTTON = {12, 507, 52, 20};
const TRect CAPTION_TURN = {650, 7, 125, 17};
const TRect AREA_NAME = {6, 30, 120, 14};
const TRect STANDING_ORDER = {12, 230, 96, 14};
const TRect SCREEN_MIDDLE = {200, 200, 400, 200};

// The sample's computer masters with their attacks left out: an attack on one of leon's areas (which
// the random inhabitants and the turn order make likely from the first turn) would need a battle
// fought by the player, which is another run's subject. They still hire, reinforce and seek alliances.
inline std::string PeacefulStrategy(std::string script)
{
	const std::string margin = "local ATTACK_MARGIN = 1.2";
	const std::size_t at = script.find(margin);
	return at == std::string::npos ? script : script.replace(at, margin.size(), "local ATTACK_MARGIN = 1000000");
}

// A one-line question's はい and a one-line message's OK, in the middle of the screen.
const int YES_BUTTON[] = {312, 331};
const int OK_BUTTON[] = {393, 331};

// The master table (勢力情報): a row per master in the game's order (ガルム, セラ, レオン in the sample's
// first chapter), 14 pixels apart, and its close button.
const int GARM_ROW = 0;
const int LEON_ROW = 2;
inline TRect MasterGridAreaCount(int row)
{
	return {389, 310 + 14 * row, 38, 12};
}
inline TRect MasterGridAlliance(int row)
{
	return {614, 310 + 14 * row, 38, 12};
}

// An area's flag on the map, just above and right of its point; leon's is blue.
inline TRect AreaFlag(const int* point)
{
	return {AreaX(point[0]) + 2, AreaY(point[1]) - 23, 20, 10};
}
const TColour LEON_BLUE = 0x3060E0;
inline bool LeonsFlag(const TShot& shot, const int* point)
{
	return shot.ShareOf(AreaFlag(point), LEON_BLUE, 36) > 0.4;
}

// The area window shows its standing order (a white box) only for the player's own area.
inline bool OwnAreaShown(const TShot& shot)
{
	return shot.ShareOf(STANDING_ORDER, 0xFFFFFF, 8) > 0.4;
}

// A watched battle: the battle window beside the stop-watching button, its field of many colours.
const TRect BATTLE_TITLE = {310, 49, 480, 4};
const TRect BATTLE_FIELD = {302, 120, 496, 380};
const TRect STOP_WATCHING_BUTTON = {14, 74, 92, 20};
inline bool BattleWatched(const TShot& shot)
{
	return shot.ShareOf(BATTLE_TITLE, 0xAFB5F5, 8) > 0.8 && shot.ShareOf(STOP_WATCHING_BUTTON, BUTTON_GREY, 4) > 0.4
		&& shot.Colours(BATTLE_FIELD) > 16;
}

// The sample's areas with one area's inhabitants left out.
inline std::string WithoutInhabitants(std::string areas, const std::string& id)
{
	const std::size_t area = areas.find("<Area id=\"" + id + "\">");
	const std::size_t from = areas.find("<Inhabit>", area);
	const std::size_t to = areas.find("</Inhabit>", from);
	if (area == std::string::npos || from == std::string::npos || to == std::string::npos)
		return areas;
	return areas.replace(from, to + 10 - from, "<Inhabit/>");
}

// The employ window in the middle: its rows of candidates and its hire button.
const TRect EMPLOY_WINDOW = {202, 210, 396, 180};
inline int EmployRowY(int i)
{
	return 237 + 16 * i;
}
const int EMPLOY_ROW_X = 260;
const int HIRE_BUTTON[] = {564, 280};

// The move window between the western plain and the hill, beside the map: the chips staying in the
// plain (top left), those going to the hill (top right), those staying on the hill (bottom right).
const TRect MOVE_WINDOW = {382, 210, 418, 390};
const int MOVE_STAYING_A[] = {382, 246};
const int MOVE_GOING_B[] = {598, 246};
const int MOVE_STAYING_B[] = {598, 410};
inline int MoveChipX(int i)
{
	return MOVE_STAYING_A[0] + 20 + 40 * (i % 5);
}
inline int MoveChipY(int i)
{
	return MOVE_STAYING_A[1] + 20 + 40 * (i / 5);
}
const int MOVE_CONFIRM_BUTTON[] = {537, 585};

// The close buttons of the area, master and hero tables, each centred over the map.
const int AREA_TABLE_CLOSE[] = {672, 258};
const int MASTER_TABLE_CLOSE[] = {632, 279};
const int HERO_TABLE_CLOSE[] = {588, 271};

// The drop-down of the area's standing order and its list of five orders below it.
const int STANDING_ORDER_DROPDOWN[] = {60, 237};
const TRect STANDING_ORDER_LIST = {12, 247, 116, 80};
inline int StandingOrderRowY(int i)
{
	return 255 + 16 * i;
}

// The question whether to dismiss a character, in the middle, and its OK button.
const TRect DISMISS_QUESTION = {296, 240, 207, 120};
const int DISMISS_OK[] = {341, 331};

// The guide line in the map's caption that asks the player to pick an area.
const TRect GUIDE_LINE = {340, 6, 290, 18};

/// The rectangle of a button around its centre point.
inline TRect ButtonAt(const int* point)
{
	return {point[0] - 26, point[1] - 10, 52, 20};
}
/// A usable button is grey with a white caption; an unusable one dark with a grey caption.
inline bool ButtonUsable(const TShot& shot, const int* point)
{
	return shot.ShareOf(ButtonAt(point), BUTTON_GREY, 4) > 0.6;
}

// The window of a hero found at the start of the player's turn, in the middle: the hero's name, 雇う and
// 雇わない.
const TRect HERO_NAME = {318, 266, 140, 18};
const int HERO_HIRE_BUTTON[] = {346, 370};
const int HERO_DECLINE_BUTTON[] = {454, 370};
inline bool HeroOffered(const TShot& shot)
{
	return ButtonUsable(shot, HERO_HIRE_BUTTON) && ButtonUsable(shot, HERO_DECLINE_BUTTON);
}

// The player's turn: the system menu with its save button stands at the bottom left.
inline bool PlayerTurn(const TShot& shot)
{
	return shot.ShareOf(SAVE_BUTTON, BUTTON_GREY, 4) > 0.6 && shot.ShareOf(SAVE_BUTTON, 0xFFFFFF, 4) > 0.03;
}
}

/// The game program with a person's hand on it.
class TPlay
{
public:
	TPlay(const TPlayFolder& folder, const std::string& run)
		: m_Player(folder, run), m_Started(std::chrono::steady_clock::now())
	{
	}

	TPlayer& Player() { return m_Player; }

	/// A person's hand reaches a button in a slide, not a jump: the last step lands on it.
	void Press(int x, int y)
	{
		m_Player.MoveTo(x - 2, y);
		m_Player.Click(x, y);
	}
	void Press(const int* point) { Press(point[0], point[1]); }

	/// Presses and waits until the rectangle shows something other than it did just before the press
	/// and the check, when there is one, holds.
	bool PressAndSee(const std::string& name, int x, int y, const TRect& rect, double share = 0.05,
		const TCheck& seen = TCheck())
	{
		return m_Player.ActUntilChanged(name, [&] { Press(x, y); }, rect, share, seen);
	}
	/// Presses and waits until the window shows what the check looks for, which it did not before.
	bool PressAndSee(const std::string& name, int x, int y, const TCheck& seen)
	{
		return m_Player.Act(name, [&] { Press(x, y); }, seen);
	}
	bool PressAndSee(const std::string& name, const int* point, const TCheck& seen)
	{
		return PressAndSee(name, point[0], point[1], seen);
	}
	/// Presses the middle of the rectangle.
	bool PressAndSee(const std::string& name, const TRect& rect, const TCheck& seen)
	{
		return PressAndSee(name, CentreOf(rect).X, CentreOf(rect).Y, seen);
	}

	/// From the start menu through scenario, the chapter of the row, the easiest level when asked and
	/// master select (leon, the first) to the chapter's opening.
	bool StartToOpening(int chapterRow, bool easiest)
	{
		const TScenarioSelectScreen select(m_Player);
		const TMasterSelectScreen masters(m_Player);
		const auto rowChosen = [](const TRect& row) {
			return [row](const TShot& shot) { return shot.ShareOf(row, SELECTED_ROW, 4) > 0.3; };
		};
		return m_Player.WaitFor("start_menu", [&](const TShot& shot) { return ShowsStartMenuAlone(m_Player, shot); })
			&& PressAndSee("scenario_select", TStartMenuScreen(m_Player).NewGame(),
				[&](const TShot& shot) { return ShowsScenarioSelect(m_Player, shot); })
			&& PressAndSee("chapters", select.ScenarioRow(0), rowChosen(select.ScenarioRow(0)))
			&& PressAndSee("chapter", select.ChapterRow(chapterRow), rowChosen(select.ChapterRow(chapterRow)))
			&& (!easiest
				|| PressAndSee("level_one", select.Level(0), [&](const TShot& shot) {
					   return LevelChosen(shot, select, 0) && !LevelChosen(shot, select, 2);
				   }))
			&& PressAndSee("master_select", select.Start(), [&](const TShot& shot) { return ShowsMasterSelect(m_Player, shot); })
			&& PressAndSee("leon_chosen", masters.Tile(0), [&](const TShot& shot) {
				   return shot.ChangedShare(m_Player.Before(), masters.PlayerLabel(0)) > 0.02
					   && shot.ChangedShare(m_Player.Before(), masters.Start()) > 0.1;
			   })
			&& PressAndSee("opening", masters.Start(), [&](const TShot& shot) { return ShowsOpening(m_Player, shot); });
	}

	/// From the start menu through scenario, chapter one, the easiest level and master select (leon) to
	/// his first turn.
	bool StartAsLeon()
	{
		if (!StartToOpening(0, true))
			return false;
		// The opening closes on a click, or by itself after a while; then its timed message closes by
		// itself. Both may come before the click, so they are awaited as screens that come by themselves.
		Press(400, 300);
		return m_Player.WaitFor("opening_closed", [&](const TShot& shot) { return !ShowsOpening(m_Player, shot); })
			&& m_Player.WaitFor("first_turn",
				[&](const TShot& shot) { return world::PlayerTurn(shot) && !ShowsDialog(m_Player, shot); });
	}

	/// Prints the run's wall time and the program's peak memory, once the program has ended.
	void Report(const std::string& run) const
	{
		const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
		std::printf("%s: %.1f s wall time, peak memory %ld kB\n", run.c_str(), wall, m_Player.PeakKilobytes());
	}

private:
	TPlayer m_Player;
	std::chrono::steady_clock::time_point m_Started;
};

#endif
