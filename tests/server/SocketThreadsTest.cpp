// The socket threads and their mailboxes: work crosses between threads in order and runs on the
// thread it was sent to, and the threads end when asked even with work still pending.
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "server/net/SocketThreads.h"

namespace ludo::testing {
namespace {

using server::SocketThreads;
using namespace std::chrono_literals;

TEST(SocketThreads, WhatEveryLanePostsRunsOnTheHubThreadInEachLanesOrder) {
  boost::asio::io_context hub;
  auto guard = boost::asio::make_work_guard(hub);
  SocketThreads threads(hub, 3);
  threads.Start();
  constexpr int kEach = 500;
  struct Seen {
    std::size_t lane;
    int n;
    std::thread::id thread;
  };
  std::vector<Seen> seen;  // touched on the hub thread only
  std::vector<std::thread::id> lane_threads(threads.size());
  for (std::size_t lane = 0; lane < threads.size(); ++lane) {
    SocketThreads::Lane& target = threads.Next();
    // Each lane posts a stream of work to the hub, and the hub answers every piece on the lane.
    boost::asio::post(target.io, [&, lane] {
      lane_threads[lane] = std::this_thread::get_id();
      for (int n = 0; n < kEach; ++n) {
        threads.hub().Post([&, lane, n] {
          seen.push_back({lane, n, std::this_thread::get_id()});
          if (seen.size() == kEach * threads.size()) hub.stop();
        });
      }
    });
  }
  hub.run_for(30s);  // a bound, should the hand-over lose work
  ASSERT_EQ(seen.size(), kEach * threads.size());
  std::map<std::size_t, int> next;
  for (const Seen& s : seen) {
    EXPECT_EQ(s.thread, std::this_thread::get_id());
    EXPECT_EQ(s.n, next[s.lane]++) << "lane " << s.lane;
  }
  for (std::size_t a = 0; a < lane_threads.size(); ++a) {
    EXPECT_NE(lane_threads[a], std::this_thread::get_id());
    for (std::size_t b = a + 1; b < lane_threads.size(); ++b) EXPECT_NE(lane_threads[a], lane_threads[b]);
  }
  EXPECT_GE(SocketThreads::AvailableCores(), 1u);
}

TEST(SocketThreads, ABatchWakesEachMailboxOnceWhenItEndsAndKeepsTheOrder) {
  boost::asio::io_context one, two;
  server::Mailbox first(one), second(two);
  std::vector<std::string> ran;
  {
    server::Mailbox::Batch batch;
    first.Post([&] { ran.push_back("a1"); });
    second.Post([&] { ran.push_back("b1"); });
    {
      server::Mailbox::Batch nested;  // ends nothing
      first.Post([&] { ran.push_back("a2"); });
    }
    EXPECT_EQ(one.poll(), 0u) << "nobody is woken while the batch is open";
    EXPECT_EQ(two.poll(), 0u);
    one.restart();
    two.restart();
  }
  EXPECT_EQ(one.poll(), 1u) << "one wake-up for both pieces of work";
  EXPECT_EQ(two.poll(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b1"}));
  first.Post([&] { ran.push_back("a3"); });  // without a batch: woken at once
  one.restart();
  EXPECT_EQ(one.poll(), 1u);
  EXPECT_EQ(ran.back(), "a3");
}

TEST(SocketThreads, FinishEndsLanesThatStillWaitAndIsSafeTwice) {
  boost::asio::io_context hub;
  SocketThreads threads(hub, 2);
  threads.Start();
  // A lane that would wait an hour for a timer is stopped at the deadline.
  SocketThreads::Lane& lane = threads.Next();
  boost::asio::steady_timer timer(lane.io, 1h);
  bool fired = false;
  timer.async_wait([&](const boost::system::error_code&) { fired = true; });
  threads.Finish(std::chrono::steady_clock::now() + 50ms);
  threads.Finish(std::chrono::steady_clock::now());
  EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace ludo::testing
