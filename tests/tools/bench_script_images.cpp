// Measures the pictures scripts load: the peak memory of a script loading 3,000 different 640 x 480 pictures
// (one call of the script each), then the time of a load through the image store of a new 640 x 480 picture, of
// a path already loaded (among a hundred) and of a new name (a hard link) of a picture already loaded; the CPU
// time of refusing names that hold no picture (a 200 MB file, a 16 GB sparse file, /proc/self/pagemap); what
// 20,000 different 1 x 1 pictures really take, and with them how many 640 x 480 pictures fit under the bound;
// the memory that 100,000 spellings of one picture's name take; for every damaged file of the pictures' tests, and
// a small valid PNG, the CPU time of one load as a script picture and at worst through every way into a picture,
// with how far the peak memory rose; for a few of them what 1,000 more loads under new names keep; and for files
// whose cost their header or size might set (headers without their rows, JPEGs of many scans against a baseline
// one, megabytes before the pixels, pictures of a gigabyte's texture alone, with 3 GB after them and interlaced, a
// field map past what an SDL surface holds) the CPU time and peak memory of each way into a picture.
// Usage: bench_script_images [pictures]; needs an X display.

#include "app/GameMaster.h"
#include "app/Logger.h"
#include "media/MorvalethImage.h"
#include "media/PictureImage.h"
#include "media/PowerMapImage.h"
#include "platform/FileSystem.h"
#include "platform/PngFile.h"
#include "script/LuaManager.h"
#include "script/ScriptAPI.h"
#include "support/PictureFiles.h"
#include "support/PictureWays.h"
#include "support/SampleGuiWindow.h"
#include "support/RunTimes.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <boost/make_shared.hpp>
#include <malloc.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
const int PictureWidth = 640;
const int PictureHeight = 480;
const int LoadedPathRuns = 1000000;
const int NewNames = 2000;
const int NewPictures = 100;
const int TinyPictures = 20000;
const int Spellings = 100000;
const int RefusalTries = 5;
const int MoreLoads = 1000;
// Goals of a damaged file: one load through any way into a picture, the peak memory's rise over the loads through
// every way, and what 1,000 more loads under new names keep.
const double DamagedLoadGoalMs = 50;
const double DamagedPeakGoalMegabytes = 100;
const double MoreLoadsGoalMegabytes = 4;
// The damaged files loaded 1,000 more times: a cut PNG, a PNG of huge sides, a GIF and a cut JPEG.
const char* const RepeatedDamaged[] = {"a PNG that ends inside its pixels",
	"a PNG that claims 16383 x 16383 in a few bytes", "a GIF of 29 bytes that claims 16383 x 32767",
	"a JPEG cut inside its pixels"};
const char* const ValidPicture = "a valid 32 x 32 PNG";

std::string PictureName(int i)
{
	return "pic" + std::to_string(i) + ".png";
}

// Pictures of one colour each, told apart by their colour and a row of pixels spelling their number.
bool WritePictures(const std::string& folder, int count)
{
	std::vector<std::uint8_t> rgb(std::size_t(PictureWidth) * PictureHeight * 3);
	for (int i = 0; i < count; ++i) {
		for (std::size_t p = 0; p < rgb.size(); p += 3) {
			rgb[p] = std::uint8_t(i);
			rgb[p + 1] = std::uint8_t(i >> 8);
			rgb[p + 2] = 0x80;
		}
		for (int bit = 0; bit < 16; ++bit)
			rgb[std::size_t(bit) * 3] = (i >> bit) & 1 ? 0xFF : 0;
		if (!WritePng(folder + "/" + PictureName(i), PictureWidth, PictureHeight, 3, rgb.data()))
			return false;
	}
	return true;
}

// The sample with the scripts' pictures looked for in another scenario's "Picture" folder first.
bool LoadSample(const std::string& scenario)
{
	const bool loaded = LoadSampleGame();
	g_GameMaster.m_ScenarioDir = scenario;
	return loaded;
}

// A script loads every picture, one call each; prints how many it got and the memory it took.
bool MeasurePeak(int pictures)
{
	TScriptAPI registry(nullptr);
	TMorvalethLuaManager manager;
	manager.SetContext(nullptr, &registry, nullptr);
	WriteFile("bench.lua", "function load(i) return api_image_load('pic' .. i .. '.png') ~= nil end\n");
	if (!manager.LoadLua("bench.lua"))
		return false;
	const long before = StatusKilobytes("VmRSS");
	int loaded = 0;
	const TClock::time_point start = TClock::now();
	for (int i = 0; i < pictures; ++i) {
		if (!manager.CallFunction("load", {std::to_string(i)}))
			return false;
		loaded += manager.GetResult() ? 1 : 0;
	}
	std::printf("%d pictures loaded by a script: %d loaded in %.1f s; memory in use %ld MB before, %ld MB after, "
		"peak %ld MB\n", pictures, loaded, MillisecondsSince(start) / 1000, before / 1024,
		StatusKilobytes("VmRSS") / 1024, StatusKilobytes("VmHWM") / 1024);
	return true;
}

// Kilobytes that the process holds from malloc, its own blocks and those it maps: unlike the resident size, this
// grows with what is taken however much memory freed before is at hand.
long MallocKilobytes()
{
	const struct mallinfo2 info = mallinfo2();
	return long((info.uordblks + info.hblkhd) / 1024);
}

// Writes 1 x 1 pictures of different colours; their paths.
std::vector<std::string> WriteTinyPictures(const std::string& folder, int count)
{
	std::vector<std::string> paths;
	for (int i = 0; i < count; ++i) {
		const std::uint8_t rgb[3] = {std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16)};
		paths.push_back(folder + "/tiny" + std::to_string(i) + ".png");
		if (!WritePng(paths.back(), 1, 1, 3, rgb))
			return std::vector<std::string>();
	}
	return paths;
}

// The CPU time of tries to load a name that holds no picture.
bool TimeRefusal(const char* label, const std::string& path)
{
	TMorvalethImage store;
	const double start = ProcessCpuMilliseconds();
	for (int i = 0; i < RefusalTries; ++i)
		if (store.AddMyImage(path) >= 0)
			return false;
	std::printf("%-45s %10.1f ms of CPU a try over %d tries\n", label, (ProcessCpuMilliseconds() - start) / RefusalTries,
		RefusalTries);
	return true;
}

// Tries to load a file of 200 MB and a sparse file of 16 GB, neither a picture.
bool TimeFileRefusals(const std::string& folder)
{
	const std::string large = folder + "/large.png";
	const std::string sparse = folder + "/sparse.png";
	WriteFile(large, std::string(200 << 20, 'x'));
	WriteFile(sparse, "x");
	const bool timed = ::truncate(sparse.c_str(), off_t(16) << 30) == 0
		&& TimeRefusal("a 200 MB file that is no picture", large) && TimeRefusal("a 16 GB sparse file", sparse);
	RemoveFile(large);
	RemoveFile(sparse);
	return timed;
}

// What 20,000 different 1 x 1 pictures take, then how many 640 x 480 pictures fit with them under the bound: the
// memory they really take beside the bound.
bool MeasureTinyPictures(const std::string& folder, int pictures)
{
	const std::vector<std::string> tiny = WriteTinyPictures(folder, TinyPictures);
	if (tiny.empty())
		return false;
	TMorvalethImage store;
	const long before = MallocKilobytes();
	for (const std::string& path : tiny)
		if (store.AddMyImage(path) < 0)
			return false;
	const long tinyKilobytes = MallocKilobytes() - before;
	int fitted = 0;
	while (fitted < pictures && store.AddMyImage(folder + "/" + PictureName(fitted)) >= 0)
		++fitted;
	const long total = tinyKilobytes + long(fitted) * 2048;
	std::printf("%d 1 x 1 pictures take %ld KB (%.0f B each); then %d 640 x 480 pictures fit: %ld MB with their "
		"textures against 1024 + 16 MB: %s\n", TinyPictures, tinyKilobytes, tinyKilobytes * 1024.0 / TinyPictures,
		fitted, total / 1024, total <= (1024 + 16) * 1024 ? "within" : "past it");
	return fitted < pictures;
}

// The i-th spelling of a name in the folder: i % 500 "./" steps, then i / 500 "x/../" steps (the folder holds "x").
std::string SpelledPath(const std::string& folder, int i, const std::string& name)
{
	std::string steps;
	for (int dot = 0; dot < i % 500; ++dot)
		steps += "./";
	for (int up = 0; up < i / 500; ++up)
		steps += "x/../";
	return folder + "/" + steps + name;
}

// The memory that spellings of one picture's name take: "./" and "x/../" steps of up to 2.5 KB together.
bool MeasureSpellings(const std::string& folder)
{
	if (!CreateDirectories(folder + "/x"))
		return false;
	TMorvalethImage store;
	const long before = MallocKilobytes();
	for (int i = 0; i < Spellings; ++i)
		if (store.AddMyImage(SpelledPath(folder, i, PictureName(0))) != 0)
			return false;
	std::printf("%d spellings of one picture's name take %ld MB\n", Spellings,
		(MallocKilobytes() - before) / 1024);
	return true;
}

// Microseconds a load, over runs of a load of the i-th path.
bool TimeLoads(const char* label, int runs, const std::function<std::string(int)>& path)
{
	TMorvalethImage& store = *g_GameMaster.m_Image;
	std::vector<std::string> paths;
	for (int i = 0; i < runs; ++i)
		paths.push_back(path(i));
	const TClock::time_point start = TClock::now();
	for (const std::string& p : paths)
		if (store.AddMyImage(p) < 0) {
			std::fprintf(stderr, "%s: %s did not load\n", label, p.c_str());
			return false;
		}
	std::printf("%-45s %10.3f us a load over %d loads\n", label, MillisecondsSince(start) * 1000 / runs, runs);
	return true;
}

// What one way's load of a file cost: its CPU time, how far the peak memory rose, and whether it took the picture.
struct TWayCost
{
	const char* way;
	double ms;
	double peakMegabytes;
	bool took;
};

// Loads the file once through every way into a picture, each timed in CPU, with the peak memory started again from
// the memory in use before it (what malloc freed before given back first, so that the load's own needs show); empty
// where the peak cannot be started again.
std::vector<TWayCost> LoadEachWay(const TPicturePlace& place)
{
	std::vector<TWayCost> costs;
	for (const TPictureWay& way : PictureWays()) {
		malloc_trim(0);
		const TPeakMemory peak;
		if (!peak.Known()) {
			std::fprintf(stderr, "the peak memory cannot be started again here\n");
			return std::vector<TWayCost>();
		}
		const double start = ProcessCpuMilliseconds();
		const bool took = way.load(place).took;
		costs.push_back({way.name, ProcessCpuMilliseconds() - start, peak.RiseMegabytes(), took});
	}
	return costs;
}

// What one load of a file through every way into a picture cost.
struct TEveryWayCost
{
	double scriptMs = 0;
	double worstMs = 0;
	const char* worstWay = "";
	double peakMegabytes = 0;
	int ways = 0;
	int took = 0;
};

// Loads the file once through every way into a picture: the script picture's CPU time, the worst way's, and the
// highest peak.
bool LoadEveryWay(const TPicturePlace& place, TEveryWayCost& cost)
{
	const std::vector<TWayCost> costs = LoadEachWay(place);
	for (const TWayCost& way : costs) {
		if (cost.ways++ == 0)
			cost.scriptMs = way.ms;
		if (way.ms >= cost.worstMs) {
			cost.worstMs = way.ms;
			cost.worstWay = way.way;
		}
		cost.peakMegabytes = std::max(cost.peakMegabytes, way.peakMegabytes);
		cost.took += way.took ? 1 : 0;
	}
	return !costs.empty();
}

const char* GoalText(bool met)
{
	return met ? "met" : "missed";
}

// Prints a file's row: its cost through every way against the goals.
void PrintEveryWayCost(int width, const char* what, const TEveryWayCost& cost)
{
	const bool met = cost.worstMs < DamagedLoadGoalMs && cost.peakMegabytes < DamagedPeakGoalMegabytes;
	std::printf("%-*s %8.3f ms of CPU as a script picture, %8.3f ms at worst (%s), peak memory +%6.1f MB, taken by "
		"%d of %d ways (goal %.0f ms, %.0f MB: %s)\n", width, what, cost.scriptMs, cost.worstMs, cost.worstWay,
		cost.peakMegabytes, cost.took, cost.ways, DamagedLoadGoalMs, DamagedPeakGoalMegabytes, GoalText(met));
}

// Loads the file, found at the name in the folder, as a script picture into a new store, then 1,000 more times,
// each under a new spelling of its name so that no name kept answers; prints what they keep of the memory malloc
// gives.
void MeasureMoreLoads(int width, const char* what, const std::string& folder, const std::string& name)
{
	TMorvalethImage store;
	const int first = store.AddMyImage(folder + "/" + name);
	int same = 0;
	const long before = MallocKilobytes();
	const double start = ProcessCpuMilliseconds();
	for (int i = 1; i <= MoreLoads; ++i)
		same += store.AddMyImage(SpelledPath(folder, i, name)) == first ? 1 : 0;
	const double cpu = ProcessCpuMilliseconds() - start;
	const double megabytes = (MallocKilobytes() - before) / 1024.0;
	std::printf("%-*s %8.3f MB more in use after %d more loads, %8.3f ms of CPU a load, %d gave what the first did "
		"(goal %.0f MB: %s)\n", width, what, megabytes, MoreLoads, cpu / MoreLoads, same, MoreLoadsGoalMegabytes,
		GoalText(megabytes < MoreLoadsGoalMegabytes));
}

bool IsRepeated(const std::string& what)
{
	return what == ValidPicture
		|| std::find(std::begin(RepeatedDamaged), std::end(RepeatedDamaged), what) != std::end(RepeatedDamaged);
}

// The files measured: every damaged file of the pictures' tests, then a small valid PNG.
std::vector<TDamagedPicture> MeasuredFiles()
{
	std::vector<TDamagedPicture> files = DamagedPictures();
	files.push_back({ValidPicture, PlainPng(32, 32, 0x336699)});
	return files;
}

// The width of the rows' labels: the longest of the files' descriptions.
int LabelWidth(const std::vector<TDamagedPicture>& files)
{
	std::size_t width = 0;
	for (const TDamagedPicture& file : files)
		width = std::max(width, std::strlen(file.what));
	return int(width);
}

// Every file, written into a folder of its own as its skin, loaded once through every way into a picture, the script
// picture into a new store; then the files to repeat loaded 1,000 more times as script pictures.
bool MeasureDamagedPictures(const std::string& folder)
{
	const std::vector<TDamagedPicture> files = MeasuredFiles();
	const int width = LabelWidth(files);
	if (!CreateDirectories(folder + "/x"))
		return false;
	std::printf("Each file loaded once through every way into a picture:\n");
	std::vector<std::pair<const char*, std::string>> repeated;
	for (std::size_t i = 0; i < files.size(); ++i) {
		const std::string name = "file" + std::to_string(i) + "/System/window.png";
		TMorvalethImage scripts;
		const TPicturePlace place = {folder + "/file" + std::to_string(i), folder + "/" + name, &scripts};
		TEveryWayCost cost;
		if (!CreateDirectories(place.folder + "/System"))
			return false;
		WriteFile(place.Path(), files[i].bytes);
		if (!LoadEveryWay(place, cost))
			return false;
		PrintEveryWayCost(width, files[i].what, cost);
		if (IsRepeated(files[i].what))
			repeated.emplace_back(files[i].what, name);
	}
	std::printf("Files loaded 1,000 more times as a script picture, under new names:\n");
	for (const std::pair<const char*, std::string>& file : repeated)
		MeasureMoreLoads(width, file.first, folder, file.second);
	if (repeated.size() != std::size(RepeatedDamaged) + 1)
		std::printf("%zu of the damaged files to repeat are missing from the damaged files\n",
			std::size(RepeatedDamaged) + 1 - repeated.size());
	return true;
}

// A file whose cost its header or its size might set: its description, its bytes and the sparse bytes after them.
struct TCostlyFile
{
	const char* what;
	std::string bytes;
	std::uint64_t tail;
	/// The sides of a valid picture.
	int width = 0;
	int height = 0;
};

// Loads the file through every way into a picture, from a folder of its own, the script picture into a new store.
std::vector<TWayCost> LoadCostlyFile(const std::string& folder, const TCostlyFile& file)
{
	static int files = 0;
	TMorvalethImage scripts;
	const std::string own = folder + "/costly" + std::to_string(files++);
	const TPicturePlace place = {own, own + "/System/window.png", &scripts};
	if (!CreateDirectories(own + "/System"))
		return std::vector<TWayCost>();
	WriteFile(place.Path(), file.bytes);
	if (file.tail > 0 && ::truncate(place.Path().c_str(), off_t(file.bytes.size() + file.tail)) != 0)
		return std::vector<TWayCost>();
	const std::vector<TWayCost> costs = LoadEachWay(place);
	RemoveFile(place.Path());
	return costs;
}

// The cost of the way of the name among a file's costs; null when there is none.
const TWayCost* CostOf(const std::vector<TWayCost>& costs, const char* way)
{
	for (const TWayCost& cost : costs)
		if (std::strcmp(cost.way, way) == 0)
			return &cost;
	return nullptr;
}

std::string GoalLine(const char* goal, bool met)
{
	return std::string("(goal ") + goal + ": " + GoalText(met) + ")";
}

// A refused file costs little whatever its header claims; a file taken is only reported.
std::string RefusedCheaply(const TWayCost& cost)
{
	return cost.took ? "" : GoalLine("<= 100 ms, <= 100 MB", cost.ms <= 100 && cost.peakMegabytes <= 100);
}

// The bytes of the textures a way makes of a picture of the sides: the field map's tiles, or one texture.
std::uint64_t TexturesBytes(const TWayCost& cost, int width, int height)
{
	if (std::strcmp(cost.way, "the field map") != 0)
		return TextureBytes(width, height);
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	const TTileLayout tiles = FieldMapTileLayout(width, height, largest);
	return std::uint64_t(tiles.across) * tiles.down * TextureBytes(tiles.tileWidth, tiles.tileHeight);
}

// A valid picture is held once: its peak is at most 2.25 times its textures' bytes.
std::function<std::string(const TWayCost&)> HeldOnce(int width, int height)
{
	return [=](const TWayCost& cost) {
		const double most = 2.25 * TexturesBytes(cost, width, height) / (1 << 20);
		return cost.took ? GoalLine(("peak <= " + std::to_string(int(most)) + " MB").c_str(), cost.peakMegabytes <= most)
						 : std::string();
	};
}

void PrintWayCosts(const char* what, const std::vector<TWayCost>& costs,
	const std::function<std::string(const TWayCost&)>& goal)
{
	std::printf("%s:\n", what);
	for (const TWayCost& cost : costs)
		std::printf("  %-22s %10.1f ms of CPU, peak +%8.1f MB, %-7s %s\n", cost.way, cost.ms, cost.peakMegabytes,
			cost.took ? "taken" : "refused", goal(cost).c_str());
}

// Files whose header claims sides their data does not fill, progressive JPEGs of many scans against a baseline
// JPEG of their sides, files with megabytes before their pixels, and valid pictures of a gigabyte's texture, alone,
// followed by 3 GB and interlaced, and a field map past what an SDL surface holds: each loaded once through every
// way into a picture.
bool MeasureCostlyFiles(const std::string& folder)
{
	std::printf("Files whose cost their header or their size might set, loaded once through every way:\n");
	const TCostlyFile claims[] = {
		{"an interlaced PNG of 41 bytes that claims 16383 x 16383", PngCutInPixels(ZeroPng(16383, 16383, true), 0), 0},
		{"an interlaced PNG of 41 bytes that claims 16383 x 65535", PngCutInPixels(ZeroPng(16383, 65535, true), 0), 0},
	};
	for (const TCostlyFile& file : claims)
		PrintWayCosts(file.what, LoadCostlyFile(folder, file), RefusedCheaply);

	const std::vector<TWayCost> baseline = LoadCostlyFile(folder, {"", JpegBytes(4096, 4096, 0, false, true), 0});
	PrintWayCosts("a baseline grey JPEG of 4096 x 4096", baseline, [](const TWayCost&) { return std::string(); });
	const TCostlyFile progressive[] = {
		{"a progressive grey JPEG of 4096 x 4096 and 883 scans", ManyScanJpeg(4096, 4096, 883, true), 0},
		{"a progressive grey JPEG of 4096 x 4096 and 32 scans, the most taken", ManyScanJpeg(4096, 4096, 32, true), 0},
		{"a progressive JPEG of 4096 x 4096 and 32 scans, the most taken", ManyScanJpeg(4096, 4096, 32), 0},
		{"libjpeg's own progressive JPEG of 4096 x 4096", OrdinaryProgressiveJpeg(4096, 4096, 0), 0},
		{"an optimised progressive JPEG of 4096 x 4096", OrdinaryProgressiveJpeg(4096, 4096, 1), 0},
	};
	for (const TCostlyFile& file : progressive)
		PrintWayCosts(file.what, LoadCostlyFile(folder, file), [&](const TWayCost& cost) {
			const TWayCost* reference = CostOf(baseline, cost.way);
			const double most = reference ? 3 * reference->ms : 0;
			return GoalLine(("<= 3 x the baseline's, " + std::to_string(int(most)) + " ms").c_str(), cost.ms <= most);
		});

	const std::size_t megabytes = 1200000;
	const TCostlyFile preludes[] = {
		{"a 32 x 32 PNG with 1.2 MB of chunks before its pixels", PngWithChunksBeforePixels(PlainPng(32, 32, 0x336699), megabytes), 0},
		{"a 1100 x 820 JPEG with 1.2 MB of segments before its frame header", JpegWithSegmentsBeforeFrame(JpegBytes(1100, 820), megabytes), 0},
		{"a 1100 x 820 JPEG with 16 MiB of segments before its frame header", JpegWithSegmentsBeforeFrame(JpegBytes(1100, 820), std::size_t(16) << 20), 0},
	};
	for (const TCostlyFile& file : preludes)
		PrintWayCosts(file.what, LoadCostlyFile(folder, file), [](const TWayCost& cost) {
			return GoalLine("taken", cost.took || std::strcmp(cost.way, "the window icon") == 0);
		});

	const std::string zeros = ZeroPng(16383, 16383);
	const std::vector<TWayCost> alone = LoadCostlyFile(folder, {"", zeros, 0});
	const TWayCost* script = CostOf(alone, "the script picture");
	PrintWayCosts("a one-bit PNG of 16383 x 16383 zeros", alone, [&](const TWayCost& cost) {
		const bool map = std::strcmp(cost.way, "the field map") == 0 || std::strcmp(cost.way, "the power map") == 0;
		const double most = script ? 1.5 * script->peakMegabytes : 0;
		return HeldOnce(16383, 16383)(cost) + (map && cost.took ? " " + GoalLine(("peak <= 1.5 x the script picture's, "
			+ std::to_string(int(most)) + " MB").c_str(), cost.peakMegabytes <= most) : "");
	});
	PrintWayCosts("the same followed by 3 GB", LoadCostlyFile(folder, {"", zeros, std::uint64_t(3) << 30}),
		[&](const TWayCost& cost) {
			const TWayCost* reference = CostOf(alone, cost.way);
			const double most = reference ? 1.25 * reference->ms : 0;
			return cost.took ? GoalLine(("<= 1.25 x the picture alone, " + std::to_string(int(most)) + " ms").c_str(),
								   cost.ms <= most)
							 : std::string();
		});
	const TCostlyFile valid[] = {
		{"an interlaced one-bit PNG of 16383 x 16383 zeros", ZeroPng(16383, 16383, true), 0, 16383, 16383},
		{"an arithmetic-coded JPEG of 16383 x 16383 whose data ends at once", ArithmeticJpeg(16383, 16383, true), 0,
			16383, 16383},
		{"a one-bit PNG of 16383 x 32771 zeros, past what an SDL surface holds", ZeroPng(16383, 32771), 0, 16383,
			32771},
	};
	for (const TCostlyFile& file : valid)
		PrintWayCosts(file.what, LoadCostlyFile(folder, file), HeldOnce(file.width, file.height));
	return !alone.empty();
}
}

int main(int argc, char** argv)
{
	const int pictures = argc > 1 ? std::max(NewPictures + 1, std::atoi(argv[1])) : 3000;
	TTempDir dir;
	TScopedCwd cwd(dir.Path());
	g_Logger.Open("log.txt");
	g_Logger.SetLevel(1);
	const std::string scenario = dir.Path() + "/Scenario";
	const std::string folder = scenario + "/Picture";
	if (!CreateDirectories(folder) || !WritePictures(folder, pictures)) {
		std::fprintf(stderr, "the pictures could not be written\n");
		return 1;
	}
	for (int i = 0; i < NewNames; ++i)
		if (::link((folder + "/" + PictureName(0)).c_str(), (folder + "/link" + std::to_string(i) + ".png").c_str()))
			return 1;
	TGuiScreen screen(800, 600);
	if (!screen.IsOpen() || !ReportBenchmarkWindow(screen.Window()) || !LoadSample(scenario) || !MeasurePeak(pictures))
		return 1;
	g_GameMaster.m_Image = boost::make_shared<TMorvalethImage>();
	// The paths already loaded are looked up among those of the new pictures.
	const bool timed
		= TimeLoads("a new 640 x 480 picture", NewPictures, [&](int i) { return folder + "/" + PictureName(i); })
		&& TimeLoads("a path already loaded", LoadedPathRuns,
			[&](int i) { return folder + "/" + PictureName(i % NewPictures); })
		&& TimeLoads("a new name of a picture already loaded", NewNames,
			[&](int i) { return folder + "/link" + std::to_string(i) + ".png"; })
		&& TimeFileRefusals(folder) && MeasureTinyPictures(folder, pictures) && MeasureSpellings(folder)
		// A /proc file reports size 0 and reads on for hundreds of gigabytes.
		&& TimeRefusal("/proc/self/pagemap", "/proc/self/pagemap") && MeasureDamagedPictures(folder)
		&& MeasureCostlyFiles(folder);
	g_GameMaster.m_Data.reset();
	g_GameMaster.m_Image.reset();
	g_GameMaster.m_Game.reset();
	return timed ? 0 : 1;
}
