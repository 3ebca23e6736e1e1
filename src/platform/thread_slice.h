#pragma once
// Scheduling hints for a program's own worker threads.

namespace vek {

// Asks the scheduler to let a thread that wakes up (the calling thread of a
// search, waiting for its next trial) take a processor from the calling
// thread at once rather than at the end of this thread's time slice: on Linux
// (6.12 and later) this thread gets a longer time slice than the default, so
// a waking thread with the default one preempts it. Where that cannot be
// asked, nothing changes. Returns whether it was granted.
bool yield_to_waking_threads();

}  // namespace vek
