// Measures a frame of a 400 x 240 text pane: the CPU time of the process (the software renderer's threads
// included) and the growth of its peak memory, with a short text and with a text of 10 MB, as a master's or
// a chapter's explanation may be; then the two screens that show a master's name of 10 MB from far left of the
// screen: the world map's hint, moved left by its whole width, and the name centred under its tile as the
// master choice draws it. Needs an X display.

#include "gui/GuiContext.h"
#include "gui/HintPane.h"
#include "gui/TextPane.h"
#include "media/CharDrawer.h"
#include "support/GlWindow.h"
#include "support/RunTimes.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <GL/gl.h>
#include <guichan/color.hpp>
#include <guichan/opengl/openglgraphics.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
const int ScreenWidth = 800;
const int ScreenHeight = 600;
const int PaneWidth = 400;
const int PaneHeight = 240;
const std::size_t LongTextBytes = 10 * 1024 * 1024;
// Where the world map puts a hint as wide as a name of 10 MB.
const int FarLeftHintX = -40000000;

// A text of at least that many bytes: lines of 60 kana and kanji (wider than the pane, so each wraps), each
// ended by a line feed.
std::string ExplanationText(std::size_t bytes)
{
	const char* const line = "この地方は古くから王国の辺境として知られ、多くの騎士が守りについていた。"
		"しかし魔王の軍勢が北の山脈を越えて押し寄せ、今や村々は炎に包まれている。\n";
	std::string text;
	while (text.size() < bytes)
		text += line;
	return text;
}

// Draws one frame's part for that many frames; prints the CPU milliseconds a frame and how far the peak memory
// rose over the memory in use before.
void Measure(gcn::OpenGLGraphics& graphics, const char* label, std::size_t bytes, int frames,
	const std::function<void()>& draw)
{
	ResetPeakMemory();
	const long before = StatusKilobytes("VmRSS");
	double cpu = 0;
	for (int frame = 0; frame < frames; ++frame) {
		glClear(GL_COLOR_BUFFER_BIT);
		graphics._beginDraw();
		const double start = ProcessCpuMilliseconds();
		draw();
		graphics._endDraw();
		glFinish();
		cpu += ProcessCpuMilliseconds() - start;
		SDL_GL_SwapBuffers();
	}
	std::printf("%-24s %9zu bytes: %9.3f ms of CPU a frame (mean of %d frames), peak memory +%.0f MiB\n", label,
		bytes, cpu / frames, frames, double(StatusKilobytes("VmHWM") - before) / 1024.0);
}

// Draws a widget as the GUI draws it, inside its clip area.
void DrawWidget(gcn::OpenGLGraphics& graphics, gcn::Widget& widget)
{
	graphics.pushClipArea(widget.getDimension());
	widget.draw(&graphics);
	graphics.popClipArea();
}

void MeasurePane(gcn::OpenGLGraphics& graphics, const char* label, const std::string& text, int frames)
{
	TGcnTextPane pane(text, 16);
	pane.setDimension(gcn::Rectangle(100, 100, PaneWidth, PaneHeight));
	pane.setBackgroundColor(gcn::Color(0, 0, 32));
	pane.setForegroundColor(gcn::Color(255, 255, 255));
	Measure(graphics, label, text.size(), frames, [&] { DrawWidget(graphics, pane); });
}

// The world map's hover hint on a master's name, faded in, given its text again at every frame as the map does.
void MeasureHint(gcn::OpenGLGraphics& graphics, const std::string& name, int frames)
{
	const std::string text = name + "\n(戦力指数 3)";
	TGcnHintPane hint;
	hint.SetText(text);
	hint.setPosition(FarLeftHintX, 100);
	hint.FadeIn();
	for (int step = 0; step < 4; ++step)
		hint.logic();
	Measure(graphics, "hint far left", text.size(), frames, [&] {
		hint.SetText(text);
		DrawWidget(graphics, hint);
	});
}

// A name drawn on one line from far left of the screen, centred on x = 64 as the master choice centres it.
void MeasureName(gcn::OpenGLGraphics& graphics, const char* label, const std::string& name, int frames)
{
	TGcnCharDrawer* drawer = g_GuiContext.GetCharDrawer(16);
	const int x = int(64 - std::int64_t(drawer->m_GlyphWidth) * std::int64_t(name.size()) / 4);
	Measure(graphics, label, name.size(), frames, [&] {
		drawer->DrawString(&graphics, x, 300, name.c_str(), gcn::Color(255, 255, 255));
	});
}
}

int main(int argc, char** argv)
{
	const int longFrames = argc > 1 ? std::atoi(argv[1]) : 5;
	// The glyph sheet is made in a scratch working folder.
	TTempDir folder;
	TScopedCwd cwd(folder.Path());
	TGlWindow window(ScreenWidth, ScreenHeight);
	if (!ReportBenchmarkWindow(window))
		return 1;
	// Both sizes are loaded before any frame is measured: making a glyph sheet is no part of a frame.
	for (const int size : {16, 12})
		if (!g_GuiContext.GetCharDrawer(size)) {
			std::fprintf(stderr, "bench_textpane: no glyphs of size %d\n", size);
			return 1;
		}
	MeasurePane(window.Graphics(), "short text", ExplanationText(1), 200);
	MeasurePane(window.Graphics(), "10 MB text", ExplanationText(LongTextBytes), longFrames);
	MeasurePane(window.Graphics(), "short text again", ExplanationText(1), 200);
	std::string name = ExplanationText(LongTextBytes);
	std::replace(name.begin(), name.end(), '\n', ' ');
	MeasureHint(window.Graphics(), name, longFrames);
	MeasureName(window.Graphics(), "name far left", name, longFrames);
	MeasureName(window.Graphics(), "one-byte name far left", std::string(LongTextBytes, 'B'), longFrames);
	// The drawers' textures go while the window's context is still there.
	g_GuiContext.m_CharDrawers.clear();
	return 0;
}
