// Times what starting a command costs: a script of the project's Lua host calls os.execute('true') and
// io.popen('true'):close() many times, at the benchmark's own memory and again with 1 GiB more allocated and
// touched. A call's cost is CPU time: the program's own (getrusage RUSAGE_SELF, user and system) and that of the
// commands it waited for (RUSAGE_CHILDREN), since a start that copied the program's page tables would pay the copy
// in the program and its undoing in the command while the program waits. Goal: with 1 GiB more, a call costs at
// most twice what it costs without, plus 1 ms (the program's and the commands' time together).
// Usage: bench_execute [calls]; prints the CPU time per call of each and their ratio.

#include "app/Logger.h"
#include "script/LuaManager.h"
#include "support/ScriptBounds.h"
#include "support/TestSupport.h"

#include <boost/filesystem.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace
{
const int DEFAULT_CALLS = 100;
const std::size_t EXTRA_BYTES = std::size_t(1) << 30;
const double GOAL_FACTOR = 2.0;
const double GOAL_EXTRA_MS = 1.0;

const char* const HOST_SCRIPT =
	"function execute(n)\n"
	"  for i = 1, tonumber(n) do if os.execute('true') ~= 0 then return false end end\n"
	"  return true\n"
	"end\n"
	"function popen(n)\n"
	"  for i = 1, tonumber(n) do if not io.popen('true'):close() then return false end end\n"
	"  return true\n"
	"end\n";

/// CPU milliseconds of the program and of the commands it waited for.
struct TCpuTimes
{
	double program = 0;
	double commands = 0;
	double Total() const { return program + commands; }
};

double Milliseconds(const timeval& time)
{
	return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

double CpuMilliseconds(int who)
{
	rusage usage{};
	getrusage(who, &usage);
	return Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
}

TCpuTimes CpuNow()
{
	return {CpuMilliseconds(RUSAGE_SELF), CpuMilliseconds(RUSAGE_CHILDREN)};
}

long ResidentMegabytes()
{
	std::ifstream status("/proc/self/status");
	for (std::string line; std::getline(status, line);)
		if (line.compare(0, 6, "VmRSS:") == 0)
			return std::atol(line.c_str() + 6) / 1024;
	return 0;
}

// CPU time per call of the script function, which makes that many calls; false when one failed.
bool MeasureCalls(TMorvalethLuaManager& manager, const char* function, int calls, TCpuTimes& perCall)
{
	const TCpuTimes before = CpuNow();
	if (!manager.CallFunction(function, {std::to_string(calls)}) || !manager.GetResult())
		return false;
	const TCpuTimes after = CpuNow();
	perCall.program = (after.program - before.program) / calls;
	perCall.commands = (after.commands - before.commands) / calls;
	return true;
}

void PrintTimes(const char* label, const TCpuTimes& times)
{
	std::printf("  %-24s program %8.3f ms  commands %8.3f ms  total %8.3f ms\n", label, times.program,
		times.commands, times.Total());
}

// Measures one call of the script at the program's memory as it is and with 1 GiB more; false when a call failed.
bool MeasureFunction(TMorvalethLuaManager& manager, const char* function, const char* title, int calls)
{
	TCpuTimes plain;
	TCpuTimes grown;
	if (!MeasureCalls(manager, function, calls, plain))
		return false;
	const long plainMegabytes = ResidentMegabytes();
	std::vector<char> extra(EXTRA_BYTES);
	for (std::size_t i = 0; i < extra.size(); i += 4096)
		extra[i] = 1;
	if (!MeasureCalls(manager, function, calls, grown))
		return false;
	std::printf("%s, %d calls\n", title, calls);
	PrintTimes(FormatText("at %ld MiB", plainMegabytes).c_str(), plain);
	PrintTimes(FormatText("at %ld MiB (1 GiB more)", ResidentMegabytes()).c_str(), grown);
	const double goal = GOAL_FACTOR * plain.Total() + GOAL_EXTRA_MS;
	std::printf("  ratio %.2f (program alone %.2f); goal at most %.3f ms a call: %s\n", grown.Total() / plain.Total(),
		grown.program / plain.program, goal, grown.Total() <= goal ? "met" : "missed");
	return true;
}
}

int main(int argc, char** argv)
{
	const int calls = argc > 1 ? std::atoi(argv[1]) : DEFAULT_CALLS;
	if (calls <= 0) {
		std::printf("usage: bench_execute [calls]\n");
		return 2;
	}
	const fs::path scratch = fs::temp_directory_path() / fs::unique_path("bench-execute-%%%%-%%%%");
	fs::create_directories(scratch);
	bool ok = false;
	{
		TScopedCwd cwd(scratch.string());
		WriteFile("host.lua", HOST_SCRIPT);
		g_Logger.Open("log.txt");
		// A run's CPU-time bound would stop the loops at 1 GiB more, should a start copy the program.
		const TScopedScriptBounds bounds(UNREACHED_BOUND, SCRIPT_MEMORY_LIMIT);
		TMorvalethLuaManager manager;
		ok = manager.LoadLua("host.lua") && MeasureFunction(manager, "execute", "os.execute('true')", calls)
			&& MeasureFunction(manager, "popen", "io.popen('true'):close()", calls);
		g_Logger.Close();
	}
	if (!ok)
		std::printf("a call failed:\n%s\n", ReadFile((scratch / "log.txt").string()).substr(0, 2000).c_str());
	fs::remove_all(scratch);
	return ok ? 0 : 1;
}
