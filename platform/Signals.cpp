/*
 * Takes a snapshot of the signals ignored now, so that a later call swaps only the signals ignored
 * since then, and never those ignored at the snapshot, for a handler that does nothing.
 */
#include "platform/Signals.h"

namespace
{
void DoNothing(int)
{
}

bool IsIgnored(int signal)
{
	struct sigaction action = {};
	// With SA_SIGINFO the handler is held in sa_sigaction, so sa_handler is compared only without
	// it.
	return sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO)
		&& action.sa_handler == SIG_IGN;
}
}

sigset_t IgnoredSignals()
{
	sigset_t ignored;
	sigemptyset(&ignored);
	for (int signal = 1; signal < NSIG; ++signal)
		if (IsIgnored(signal))
			sigaddset(&ignored, signal);
	return ignored;
}

void CatchWithoutEffect(int signal)
{
	struct sigaction action = {};
	action.sa_handler = DoNothing;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(signal, &action, nullptr);
}

void CatchSignalsIgnoredSince(const sigset_t& ignored)
{
	for (int signal = 1; signal < NSIG; ++signal)
		if (!sigismember(&ignored, signal) && IsIgnored(signal))
			CatchWithoutEffect(signal);
}
