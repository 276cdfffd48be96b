// The process-wide worker pool for heavy numerical loops.
//
// The pool is made on first use with one worker fewer than the CPUs the
// process may run on (the calling thread is the last one), and its workers
// sleep between calls, so a call costs a wake-up, not a thread start.
// Nothing is started at all when one thread is asked for or the process may
// use only one CPU.
#pragma once

#include <cstddef>
#include <functional>

namespace plat {

// CPUs this process may run on: the count of its sched_getaffinity mask (at least 1).
unsigned UsableCpus();

// Runs task(k) for k = 0 .. count-1 on the process-wide worker pool (created on first
// use; workers wait for work, no thread start per call; the calling thread takes part),
// with at most `threads` tasks running at once (0: UsableCpus()). Returns when every task
// has finished. A call made from inside a task runs its tasks inline on that thread.
//
// Tasks are handed out in ascending k, one at a time, to whichever thread is
// free; the calling thread runs its share in ascending k as well. Should a
// task throw, the tasks not yet started are skipped and the first exception
// is rethrown here once the running ones have finished.
void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task,
              unsigned threads = 0);

// Starts the pool's workers now, unless they run already (or the process may
// use only one CPU), and returns at once: for a program that will soon make a
// large call and has other work to do first (reading its input), so that the
// workers come up meanwhile. Starting threads takes a millisecond or two on a
// virtual machine, which a first call would otherwise spend with fewer hands.
void StartPool();

}  // namespace plat
