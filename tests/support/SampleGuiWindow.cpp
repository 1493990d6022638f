/*
 * Runs an 800 x 600 GUI screen with the sample game for tests. Open saves the game master's root
 * and scenario folders, opens the screen, feeds the GUI from an input queue the test fills, and
 * loads the sample. Close undoes all of this and is also run by the destructor. Keys and clicks
 * wait in the queue until the GUI's logic runs, while MoveMouse runs that logic at once.
 */
#include "support/SampleGuiWindow.h"

#include "app/GameMaster.h"
#include "gui/GuiContext.h"
#include "gui/SkinManager.h"

#include <gtest/gtest.h>
#include <guichan/gui.hpp>
#include <guichan/key.hpp>
#include <guichan/keyinput.hpp>
#include <guichan/widgets/container.hpp>

// Queues a press and then a release of the same key, so widgets see a whole keystroke.
void TGuiInput::PushKey(int key)
{
	gcn::KeyInput input;
	input.setKey(gcn::Key(key));
	input.setType(gcn::KeyInput::PRESSED);
	mKeyInputQueue.push(input);
	input.setType(gcn::KeyInput::RELEASED);
	mKeyInputQueue.push(input);
}

TSampleGuiWindow::TSampleGuiWindow() = default;

TSampleGuiWindow::~TSampleGuiWindow()
{
	Close();
}

void TSampleGuiWindow::Open(const std::string& ini)
{
	m_RootDir = g_GameMaster.m_RootDir;
	m_ScenarioDir = g_GameMaster.m_ScenarioDir;
	m_Screen.reset(new TGuiScreen(800, 600, ini));
	// A failed assertion returns from Open with m_Screen already set, so Close still cleans up.
	ASSERT_TRUE(m_Screen->IsOpen());
	m_Screen->Top().setBaseColor(gcn::Color(0x60, 0x60, 0x60));
	g_GuiContext.m_Gui->setInput(&m_Input);
	ASSERT_NE(nullptr, g_GameMaster.m_Skin->m_Image) << "the skin's picture";
	ASSERT_TRUE(LoadSampleGame()) << "the sample's first chapter";
}

void TSampleGuiWindow::Close()
{
	// Returns when nothing was opened or the window is already closed, so Close may run twice:
	// once from a test and once from the destructor.
	if (!m_Screen)
		return;
	g_GameMaster.ClearKeys();
	g_GuiContext.Release();
	// Textures belong to the screen's GL context: drop them before it closes.
	g_GameMaster.m_Data.reset();
	g_GameMaster.m_Image.reset();
	g_GameMaster.m_Game.reset();
	g_GameMaster.m_RootDir = m_RootDir;
	g_GameMaster.m_ScenarioDir = m_ScenarioDir;
	m_Screen.reset();
}

void TSampleGuiWindow::DrawFrame(const char* screenshot)
{
	Window().BeginFrame();
	g_GuiContext.m_Gui->draw();
	Window().EndFrame();
	if (screenshot)
		Screenshot(screenshot);
}

void TSampleGuiWindow::MoveMouse(const TScreenPoint& point)
{
	m_Input.pushMouseMoved(point.x, point.y);
	g_GuiContext.m_Gui->logic();
}

void TSampleGuiWindow::PushClick(const TScreenPoint& point, int button)
{
	m_Input.pushMouseMoved(point.x, point.y);
	m_Input.pushMouseButtonPressed(point.x, point.y, button);
	m_Input.pushMouseButtonReleased(point.x, point.y, button);
}

// Offsets into the widget's area on screen. For example, a widget at (100, 50) with x 10 and y 5
// gives (110, 55).
TScreenPoint TSampleGuiWindow::At(const gcn::Widget& widget, int x, int y)
{
	const gcn::Rectangle area = TGuiScreen::ScreenArea(widget);
	return {area.x + x, area.y + y};
}

TScreenPoint TSampleGuiWindow::Middle(const gcn::Widget& widget)
{
	return At(widget, widget.getWidth() / 2, widget.getHeight() / 2);
}

int TSampleGuiWindow::Count(int x0, int y0, int width, int height, std::uint32_t colour) const
{
	int count = 0;
	for (int y = y0; y < y0 + height; ++y)
		for (int x = x0; x < x0 + width; ++x)
			count += Window().Pixel(x, y) == colour;
	return count;
}
