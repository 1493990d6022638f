#ifndef MORVALETH_TESTS_RUNTIMES_H
#define MORVALETH_TESTS_RUNTIMES_H

// Timing and memory helpers of the benchmark programs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

typedef std::chrono::steady_clock TClock;

/// CPU milliseconds the whole process has spent so far, its threads (the software renderer's) included.
inline double ProcessCpuMilliseconds()
{
	timespec now = {};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/// Milliseconds since a point of the steady clock.
inline double MillisecondsSince(TClock::time_point start)
{
	return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

/// Best and mean milliseconds of repeated runs of a step.
struct TRunTimes
{
	double best = 0;
	double mean = 0;
};

/// Times runs of a step; false as soon as a run fails.
inline bool TimeRuns(int runs, const std::function<bool()>& step, TRunTimes& times)
{
	double best = 1e300;
	double total = 0;
	for (int run = 0; run < runs; ++run) {
		const TClock::time_point start = TClock::now();
		if (!step())
			return false;
		const double ms = MillisecondsSince(start);
		best = std::min(best, ms);
		total += ms;
	}
	times.best = best;
	times.mean = runs > 0 ? total / runs : 0;
	return true;
}

/// Prints the times of a step against the goal for its mean.
inline void PrintRunTimes(const char* label, const TRunTimes& times, int runs, double goalMs)
{
	std::printf("%-30s best %8.3f ms  mean %8.3f ms  over %d runs  (goal %.0f ms: %s)\n", label, times.best,
		times.mean, runs, goalMs, times.mean < goalMs ? "met" : "missed");
}

/// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
inline long StatusKilobytes(const std::string& key)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.compare(0, key.size() + 1, key + ":") == 0)
			return std::atol(line.c_str() + key.size() + 1);
	return 0;
}

/// Starts the peak resident memory (VmHWM) again from the memory resident now, so that a step's peak is its own;
/// false where the kernel does not allow it.
inline bool ResetPeakMemory()
{
	std::ofstream clear("/proc/self/clear_refs");
	return bool(clear << "5" << std::flush);
}

/// The rise of the peak resident memory over the memory resident when the object is made, the peak started again
/// then: what a step in between took at its most.
class TPeakMemory
{
public:
	TPeakMemory() : m_Reset(ResetPeakMemory()), m_Before(StatusKilobytes("VmRSS")) {}
	/// True when the peak could be started again: otherwise the rise is not known.
	bool Known() const { return m_Reset; }
	/// Megabytes the peak rose by; 0 where it is not known.
	double RiseMegabytes() const { return m_Reset ? (StatusKilobytes("VmHWM") - m_Before) / 1024.0 : 0; }

private:
	bool m_Reset;
	long m_Before;
};

#endif
