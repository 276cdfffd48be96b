#include "platform/pool.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// The pool runs one call at a time; a call made while another thread's call
// holds it runs inline. The call's state lives in the pool, and a sequence
// number (odd while a call is open) tells a worker whether what it saw is
// still the current call:
//  - a worker announces itself in `active_` first and only then checks the
//    sequence number again, so a caller that has closed its call and sees
//    `active_` at zero knows no worker can still touch its state;
//  - the caller fills in the call's state before it opens the call, and
//    changes it again only after it has closed it and seen `active_` at zero.
// A worker that took part in a call spins for a few microseconds after it
// before it sleeps on a futex, since waking a sleeping thread takes tens of
// microseconds on a virtual machine and the next call often follows at
// once; a worker the call did not need sleeps at once. The spin is counted
// in pause instructions (their number timed once), never timed by a clock,
// so that a spinning thread makes no system calls.

namespace plat {
namespace {

// Set while this thread runs a task, so that a call from inside one runs inline.
thread_local bool t_in_task = false;

// The calling thread's affinity mask as the sched_*affinity calls take it
// (grown until the system's mask fits), or empty when it cannot be read.
std::vector<unsigned long> AffinityMask() {
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 4) {
    std::vector<unsigned long> mask(CPU_ALLOC_SIZE(cpus) / sizeof(unsigned long));
    if (sched_getaffinity(0, mask.size() * sizeof(unsigned long),
                          reinterpret_cast<cpu_set_t*>(mask.data())) == 0)
      return mask;
    if (errno != EINVAL) break;
  }
  return {};
}

inline void CpuRelax() { __builtin_ia32_pause(); }

// Blocking on a 32-bit atomic through the futex calls themselves: the
// atomics' own wait yields the processor over and over before it blocks,
// which is the spinning the pool avoids.
std::uint32_t* Word(std::atomic<std::uint32_t>& a) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  return reinterpret_cast<std::uint32_t*>(&a);
}
// Sleeps while A holds EXPECTED (a wake-up or a signal may end it early).
void FutexWait(std::atomic<std::uint32_t>& a, std::uint32_t expected) {
  syscall(SYS_futex, Word(a), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}
// Wakes up to COUNT threads sleeping on A.
void FutexWake(std::atomic<std::uint32_t>& a, int count) {
  syscall(SYS_futex, Word(a), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// How long a thread spins before it blocks.
constexpr double kSpinMicroseconds = 5.0;

// The pause instructions of a spin of kSpinMicroseconds, timed once on first
// use (a pause takes from a few to some 50 nanoseconds, by processor).
int SpinPauses() {
  static const int pauses = [] {
    constexpr int kTrial = 1000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTrial; ++i) CpuRelax();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    const double each = std::max(ns / kTrial, 0.5);
    return static_cast<int>(std::clamp(kSpinMicroseconds * 1000.0 / each, 50.0, 20000.0));
  }();
  return pauses;
}

// Spins until DONE() or the spin is over; DONE()'s last answer.
template <typename Done>
bool SpinFor(Done&& done) {
  const int pauses = SpinPauses();
  for (int i = 0; i < pauses; ++i) {
    if (done()) return true;
    CpuRelax();
  }
  return done();
}

class Pool {
 public:
  Pool() : workers_(UsableCpus() - 1) {}

  // Starts the workers (when a call does not hold the pool); they find no
  // call open and wait for the first.
  void StartEarly() {
    if (workers_ == 0 || busy_.exchange(true)) return;
    if (!started_) {
      started_ = true;
      StartWorkers();
    }
    busy_.store(false);
  }

  // Runs the call on the pool; false when another thread's call holds it.
  bool TryRun(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads) {
    if (workers_ == 0 || busy_.exchange(true)) return false;
    task_ = &task;
    count_ = count;
    wanted_.store(std::min<unsigned>(threads, workers_ + 1) - 1);
    next_.store(0);
    joined_.store(0);
    failed_.store(false);
    error_ = nullptr;
    const std::uint32_t seq = seq_.load() + 1;  // odd: open
    seq_.store(seq);
    if (!started_) {
      started_ = true;
      StartWorkers();
    } else if (wanted_.load() > spinners_.load() && sleepers_.load() != 0) {
      // Unless the spinning workers will do, the caller wakes one sleeping
      // worker, and each worker that wakes to a call still short of workers
      // wakes two more, so the wake-ups (tens of microseconds each) spread
      // over the workers instead of holding up the caller.
      FutexWake(seq_, 1);
    }

    RunShare();

    seq_.store(seq + 1);  // closed: no worker joins any more
    if (!SpinFor([&] { return active_.load() == 0; })) {
      caller_waits_.store(true);
      for (std::uint32_t a = active_.load(); a != 0; a = active_.load()) FutexWait(active_, a);
      caller_waits_.store(false);
    }
    std::exception_ptr error = error_;
    error_ = nullptr;
    busy_.store(false);
    if (error) std::rethrow_exception(error);
    return true;
  }

 private:
  // Takes tasks in ascending order until none is left.
  void RunShare() {
    const bool outer = t_in_task;
    t_in_task = true;
    for (;;) {
      if (failed_.load(std::memory_order_relaxed)) break;
      const std::size_t k = next_.fetch_add(1);
      if (k >= count_) break;
      try {
        (*task_)(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(error_mutex_);
        if (!error_) error_ = std::current_exception();
        failed_.store(true);
      }
    }
    t_in_task = outer;
  }

  // The workers start with the first call, already open when they look:
  // the caller starts the first, and worker K starts workers 2K and 2K + 1
  // before it looks for work, so that they come up in a few rounds of
  // thread starts while the caller goes on to its own share. A new thread
  // is started on a CPU of its own, not the caller's (where it would wait
  // for the caller's time slice), and then let free on every CPU of the
  // process. The workers take no signals (those stay with the program's own
  // threads) and are never joined: they wait for calls until the process
  // ends.
  void StartWorkers() {
    SpinPauses();  // timed now, not in a call
    mask_ = AffinityMask();
    const int here = sched_getcpu();
    const std::size_t bytes = mask_.size() * sizeof(unsigned long);
    const auto* set = reinterpret_cast<const cpu_set_t*>(mask_.data());
    for (int cpu = 0; cpu < static_cast<int>(bytes * 8); ++cpu)
      if (CPU_ISSET_S(cpu, bytes, set) && cpu != here) cpus_.push_back(cpu);
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    StartWorker(1);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  struct Start {
    Pool* pool;
    unsigned k;
  };

  static void* Entry(void* arg) {
    const Start start = *static_cast<Start*>(arg);
    delete static_cast<Start*>(arg);
    start.pool->RunWorker(start.k);
    return nullptr;
  }

  void RunWorker(unsigned k) {
    if (!mask_.empty())
      sched_setaffinity(0, mask_.size() * sizeof(unsigned long),
                        reinterpret_cast<const cpu_set_t*>(mask_.data()));
    StartWorker(2 * k);
    StartWorker(2 * k + 1);
    Work();
  }

  // Should the system refuse a thread, the calls go on with those there are
  // (the caller alone at the least).
  void StartWorker(unsigned k) {
    if (k > workers_) return;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    std::vector<unsigned long> one(mask_.size(), 0);
    if (!cpus_.empty()) {
      const std::size_t bytes = one.size() * sizeof(unsigned long);
      CPU_SET_S(cpus_[(k - 1) % cpus_.size()], bytes, reinterpret_cast<cpu_set_t*>(one.data()));
      pthread_attr_setaffinity_np(&attr, bytes, reinterpret_cast<const cpu_set_t*>(one.data()));
    }
    auto* start = new Start{this, k};
    pthread_t thread;
    if (pthread_create(&thread, &attr, Entry, start) != 0) {
      // The CPU may have left the process's set meanwhile: anywhere will do.
      pthread_attr_destroy(&attr);
      pthread_attr_init(&attr);
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      if (pthread_create(&thread, &attr, Entry, start) != 0) delete start;
    }
    pthread_attr_destroy(&attr);
  }

  void Leave() {
    if (active_.fetch_sub(1) == 1 && caller_waits_.load()) FutexWake(active_, 1);
  }

  static bool Fresh(std::uint32_t seq, std::uint32_t last) { return (seq & 1) != 0 && seq != last; }

  void Work() {
    std::uint32_t last = 0;  // the last call this worker looked at
    bool spin = false;       // whether the last call had work for this worker
    for (;;) {
      std::uint32_t seq = seq_.load();
      if (!Fresh(seq, last) && spin) {
        spinners_.fetch_add(1);
        SpinFor([&] {
          seq = seq_.load();
          return Fresh(seq, last);
        });
        spinners_.fetch_sub(1);
      }
      if (!Fresh(seq, last)) {
        sleepers_.fetch_add(1);
        seq = seq_.load();
        if (!Fresh(seq, last)) FutexWait(seq_, seq);
        sleepers_.fetch_sub(1);
        seq = seq_.load();
        if (Fresh(seq, last) && joined_.load() + 1 < wanted_) {
          // A stale look at the counters wakes a worker too many or too few;
          // either only costs time.
          if (sleepers_.load() != 0) FutexWake(seq_, 2);
        }
        continue;  // look again, now awake
      }
      last = seq;
      active_.fetch_add(1);
      spin = seq_.load() == seq && joined_.fetch_add(1) < wanted_;
      if (spin) RunShare();
      Leave();
    }
  }

  const unsigned workers_;  // threads beside the caller
  bool started_ = false;    // changed only by the caller holding the pool
  // Set by the first call before any worker starts, read-only after.
  std::vector<unsigned long> mask_;  // the process's CPUs
  std::vector<int> cpus_;            // where the workers start
  std::atomic<bool> busy_{false};
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::uint32_t> active_{0};
  std::atomic<std::uint32_t> sleepers_{0};
  std::atomic<std::uint32_t> spinners_{0};  // workers spinning after a call
  std::atomic<bool> caller_waits_{false};

  // The open call.
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<unsigned> wanted_{0};  // workers it may take (threads - 1)
  std::atomic<std::size_t> next_{0};
  std::atomic<unsigned> joined_{0};
  std::atomic<bool> failed_{false};
  std::mutex error_mutex_;
  std::exception_ptr error_;
};

// Made on first use and never destroyed: its workers sleep until the
// process ends.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void RunInline(std::size_t count, const std::function<void(std::size_t)>& task) {
  const bool outer = t_in_task;
  t_in_task = true;
  try {
    for (std::size_t k = 0; k < count; ++k) task(k);
  } catch (...) {
    t_in_task = outer;
    throw;
  }
  t_in_task = outer;
}

}  // namespace

unsigned UsableCpus() {
  const std::vector<unsigned long> mask = AffinityMask();
  if (mask.empty()) return std::max(1u, std::thread::hardware_concurrency());
  const int count = CPU_COUNT_S(mask.size() * sizeof(unsigned long),
                                reinterpret_cast<const cpu_set_t*>(mask.data()));
  return count > 0 ? static_cast<unsigned>(count) : 1u;
}

void StartPool() { ThePool().StartEarly(); }

void RunTasks(std::size_t count, const std::function<void(std::size_t)>& task, unsigned threads) {
  if (count == 0) return;
  if (threads == 0) threads = UsableCpus();
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads <= 1 || t_in_task) return RunInline(count, task);
  Pool& pool = ThePool();
  if (!pool.TryRun(count, task, threads)) RunInline(count, task);
}

}  // namespace plat
