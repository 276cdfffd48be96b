#include "platform/pool.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs COUNT tasks on THREADS threads and checks that each ran exactly once
// and that no more than THREADS ran at the same time.
void CheckRun(std::size_t count, unsigned threads) {
  std::vector<std::atomic<int>> runs(count);
  std::atomic<int> running{0}, most{0};
  plat::RunTasks(
      count,
      [&](std::size_t k) {
        const int now = running.fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Long enough for the others to overlap, when they can.
        std::this_thread::sleep_for(std::chrono::microseconds(k % 7 == 0 ? 200 : 20));
        runs[k].fetch_add(1);
        running.fetch_sub(1);
      },
      threads);
  for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << "task " << k;
  EXPECT_EQ(running.load(), 0);
  const unsigned limit = threads == 0 ? plat::UsableCpus() : threads;
  EXPECT_LE(most.load(), static_cast<int>(limit)) << count << " tasks, " << threads << " threads";
}

TEST(Pool, EveryTaskRunsOnceWithinTheThreadLimit) {
  const unsigned cpus = plat::UsableCpus();
  for (std::size_t count : {0u, 1u, 2u, 3u, 17u, 200u}) {
    for (unsigned threads : {0u, 1u, 2u, 3u, cpus, cpus + 5}) CheckRun(count, threads);
  }
}

TEST(Pool, OneThreadRunsInOrderOnTheCaller) {
  const auto caller = std::this_thread::get_id();
  std::vector<std::size_t> order;
  bool elsewhere = false;
  plat::RunTasks(
      50,
      [&](std::size_t k) {
        order.push_back(k);
        elsewhere |= std::this_thread::get_id() != caller;
      },
      1);
  ASSERT_EQ(order.size(), 50u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_FALSE(elsewhere);
}

// Threads of this process, from /proc.
std::size_t ThreadCount() {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(Pool, CallerTakesPartAndWorkersAreReused) {
  if (plat::UsableCpus() < 2) GTEST_SKIP() << "one usable CPU: nothing runs beside the caller";
  std::set<std::thread::id> ids;
  std::mutex m;
  auto call = [&] {
    plat::RunTasks(200, [&](std::size_t) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      std::lock_guard<std::mutex> lock(m);
      ids.insert(std::this_thread::get_id());
    });
  };
  call();
  EXPECT_TRUE(ids.count(std::this_thread::get_id()));
  EXPECT_GT(ids.size(), 1u);
  // The workers start with the first call: one fewer than the usable CPUs.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ThreadCount() < plat::UsableCpus() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(ThreadCount(), plat::UsableCpus());
  // Later calls start no threads: the pool's workers wait between calls.
  for (int i = 0; i < 20; ++i) call();
  EXPECT_EQ(ThreadCount(), plat::UsableCpus());
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Work of some microseconds that the compiler cannot drop.
void Busy(int rounds) {
  volatile double v = 1.0;
  for (int i = 0; i < rounds; ++i) v = v * 1.0000001 + 1e-9;
}

// Calls that want one worker, in quick succession with work of the caller
// between them (as a fit's evaluations come): the workers they do not need
// sleep instead of spinning, so the workers together take little more
// processor time than the one at work.
TEST(Pool, WorkersACallDoesNotNeedSleep) {
  if (plat::UsableCpus() < 4) GTEST_SKIP() << "too few CPUs to tell the workers apart";
  plat::RunTasks(200, [](std::size_t) { Busy(2000); });  // every worker awake
  const double wall0 = CpuSeconds(CLOCK_MONOTONIC);
  const double all0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double own0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (int call = 0; call < 2000; ++call) {
    plat::RunTasks(
        2, [](std::size_t) { Busy(2000); }, 2);
    Busy(4000);
  }
  const double wall = CpuSeconds(CLOCK_MONOTONIC) - wall0;
  const double workers =
      (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - all0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own0);
  EXPECT_LT(workers, 2.0 * wall) << "workers " << workers << " s in " << wall << " s";
}

TEST(Pool, NestedCallRunsInlineOnItsThread) {
  std::atomic<int> inner_total{0};
  std::atomic<bool> moved{false};
  plat::RunTasks(16, [&](std::size_t) {
    const auto here = std::this_thread::get_id();
    std::vector<std::size_t> order;
    plat::RunTasks(10, [&](std::size_t k) {
      if (std::this_thread::get_id() != here) moved = true;
      order.push_back(k);
    });
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    inner_total += static_cast<int>(order.size());
  });
  EXPECT_EQ(inner_total.load(), 160);
  EXPECT_FALSE(moved.load());
}

TEST(Pool, CallsFromSeveralThreadsAtOnce) {
  std::vector<std::thread> callers;
  std::atomic<long> total{0};
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&total, c] {
      for (int rep = 0; rep < 20; ++rep)
        plat::RunTasks(30 + c, [&](std::size_t k) { total += static_cast<long>(k) + 1; });
    });
  }
  for (auto& t : callers) t.join();
  long want = 0;
  for (int c = 0; c < 4; ++c) want += 20L * (30 + c) * (31 + c) / 2;
  EXPECT_EQ(total.load(), want);
}

TEST(Pool, ExceptionReachesTheCallerAfterTheRunningTasks) {
  std::atomic<int> running{0};
  std::atomic<int> left_running{-1};
  try {
    plat::RunTasks(100, [&](std::size_t k) {
      ++running;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      --running;
      if (k == 3) throw std::runtime_error("task 3");
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    left_running = running.load();
    EXPECT_STREQ(e.what(), "task 3");
  }
  EXPECT_EQ(left_running.load(), 0);
  // The pool still works afterwards.
  std::atomic<int> n{0};
  plat::RunTasks(50, [&](std::size_t) { ++n; });
  EXPECT_EQ(n.load(), 50);
}

// StartPool starts the workers before any call, and a later call (or a
// second StartPool) starts none: in a fresh process, which the death-test
// child is.
TEST(PoolDeathTest, StartPoolStartsTheWorkersOnce) {
  if (plat::UsableCpus() < 2) GTEST_SKIP() << "one CPU: nothing is ever started";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::size_t want = plat::UsableCpus();  // the workers and this thread
        plat::StartPool();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ThreadCount() < want && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ThreadCount() != want) std::_Exit(1);
        std::atomic<int> n{0};
        plat::RunTasks(100, [&](std::size_t) { ++n; });
        plat::StartPool();
        std::_Exit(n.load() == 100 && ThreadCount() == want ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

// The count follows the affinity mask, not the machine.
TEST(Pool, AffinityOfOneCpuGivesOne) {
  cpu_set_t old;
  CPU_ZERO(&old);
  ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
  EXPECT_EQ(plat::UsableCpus(), static_cast<unsigned>(CPU_COUNT(&old)));
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &old)) ++cpu;
  ASSERT_LT(cpu, CPU_SETSIZE);

  // On a thread of its own, so that the test's thread keeps its mask.
  unsigned seen = 0;
  bool inline_only = true;
  std::thread t([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return;
    seen = plat::UsableCpus();
    const auto here = std::this_thread::get_id();
    plat::RunTasks(64, [&](std::size_t) { inline_only &= std::this_thread::get_id() == here; });
  });
  t.join();
  EXPECT_EQ(seen, 1u);
  EXPECT_TRUE(inline_only);
}

}  // namespace
