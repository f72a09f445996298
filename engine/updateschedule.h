#pragma once

#include <chrono>

namespace velvox {

// When the update threads work. Each pass of an update thread asks its
// objects what is due; each object answers with the time it next needs a
// pass, and the thread sleeps until the earliest of those or until woken.
using UpdateClock = std::chrono::steady_clock;
using UpdateTime = UpdateClock::time_point;

// Nothing to do until something wakes the thread (a paused, ended or
// stopped sound; a capture object that does not capture).
constexpr UpdateTime kNothingDue = UpdateTime::max();
// Due at the next pass, whenever that is.
constexpr UpdateTime kDueNow = UpdateTime::min();

// Wakes the manager update thread for a pass now. Takes no engine lock, so
// it may be called under any of them.
void wakeManagerUpdates();

// Wakes the capture update thread for a pass now (a capture has begun).
void wakeCaptureUpdates();

// Filters and effects call this when a sound that holds them must bind them
// again: the next manager pass then services every streaming sound (which
// binds what changed) and the thread is woken for it.
void noteEffectBindingChange();
// Moves on every noteEffectBindingChange.
unsigned long long getEffectBindingEpoch();

// Passes the update threads have made since the library was loaded; for
// tests and diagnostics.
unsigned long long getManagerUpdatePassCount();
unsigned long long getCaptureUpdatePassCount();

}  // namespace velvox
