#ifndef MORVALETH_PLATFORM_SIGNALS_H
#define MORVALETH_PLATFORM_SIGNALS_H

#include <signal.h>

/// The signals the process ignores now.
sigset_t IgnoredSignals();

/// Catches the signal with a handler that does nothing: the program goes on as if it ignored it (a system call it
/// interrupts is restarted), while the commands it starts get the default, which exec gives a caught signal where
/// it keeps an ignored one.
void CatchWithoutEffect(int signal);

/// Catches, as CatchWithoutEffect does, every signal ignored now that the set does not hold.
void CatchSignalsIgnoredSince(const sigset_t& ignored);

#endif
