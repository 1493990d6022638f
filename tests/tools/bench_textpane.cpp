// Measures a frame of a 400 x 240 text pane: the CPU time of the process (the software renderer's threads
// included) and the growth of its peak memory, with a short text and with a text of 10 MB, as a master's or
// a chapter's explanation may be. Needs an X display.

#include "gui/GuiContext.h"
#include "gui/TextPane.h"
#include "support/GlWindow.h"
#include "support/TestSupport.h"

#include <SDL/SDL.h>
#include <GL/gl.h>
#include <guichan/color.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
const int ScreenWidth = 800;
const int ScreenHeight = 600;
const int PaneWidth = 400;
const int PaneHeight = 240;
const std::size_t LongTextBytes = 10 * 1024 * 1024;

// CPU seconds the whole process has spent.
double ProcessCpuSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Peak resident memory of the process so far, in MiB.
double PeakMegabytes()
{
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	return double(usage.ru_maxrss) / 1024.0;
}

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

// Draws the pane as the GUI draws a widget, inside its clip area, for that many frames; prints the CPU
// milliseconds a frame and the growth of the peak memory.
void MeasurePane(gcn::OpenGLGraphics& graphics, const char* label, const std::string& text, int frames)
{
	TGcnTextPane pane(text, 16);
	pane.setDimension(gcn::Rectangle(100, 100, PaneWidth, PaneHeight));
	pane.setBackgroundColor(gcn::Color(0, 0, 32));
	pane.setForegroundColor(gcn::Color(255, 255, 255));
	const double peakBefore = PeakMegabytes();
	double cpu = 0;
	for (int frame = 0; frame < frames; ++frame) {
		glClear(GL_COLOR_BUFFER_BIT);
		graphics._beginDraw();
		const double start = ProcessCpuSeconds();
		graphics.pushClipArea(pane.getDimension());
		pane.draw(&graphics);
		graphics.popClipArea();
		graphics._endDraw();
		glFinish();
		cpu += ProcessCpuSeconds() - start;
		SDL_GL_SwapBuffers();
	}
	std::printf("%-24s %9zu bytes: %9.3f ms of CPU a frame (mean of %d frames), peak memory +%.0f MiB\n", label,
		text.size(), 1000.0 * cpu / frames, frames, PeakMegabytes() - peakBefore);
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
	if (!g_GuiContext.GetCharDrawer(16)) {
		std::fprintf(stderr, "bench_textpane: no glyphs of size 16\n");
		return 1;
	}
	MeasurePane(window.Graphics(), "short text", ExplanationText(1), 200);
	MeasurePane(window.Graphics(), "10 MB text", ExplanationText(LongTextBytes), longFrames);
	MeasurePane(window.Graphics(), "short text again", ExplanationText(1), 200);
	// The drawers' textures go while the window's context is still there.
	g_GuiContext.m_CharDrawers.clear();
	return 0;
}
