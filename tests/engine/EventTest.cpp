/*
 * Checks what an event does when its handlers add, remove or destroy things during a raise, and
 * how a subscription, which removes its handler when it ends, copes with an event that is already
 * gone. The handlers record their calls in captured locals, which the tests read after each raise.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Event.h"

namespace ludo::engine {
namespace {

TEST(EventTest, HandlersMayChangeTheListWhileItIsRaised) {
  Event<int> event;
  std::vector<std::string> calls;
  HandlerId second = 0, added = 0;
  HandlerId first = event.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    // The id is captured by reference because this handler is added before `second` gets its
    // value.
    event.Remove(second);  // removed before its turn: not called
    added = event.Add([&](int) { calls.push_back("added"); });
  });
  second = event.Add([&](int) { calls.push_back("second"); });
  event.Add([&](int) { calls.push_back("third"); });

  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"})) << "a handler added now waits for the next raise";

  calls.clear();
  // Otherwise the second raise would run it again and add one more handler.
  event.Remove(first);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
  EXPECT_NE(added, 0u);
}

TEST(EventTest, SubscriptionRemovesItsHandlerAndOutlivesTheEventSafely) {
  auto event = std::make_unique<Event<>>();
  int calls = 0;
  {
    Subscription sub = event->Subscribe([&] { ++calls; });
    event->Invoke();
  }
  event->Invoke();
  EXPECT_EQ(calls, 1);

  Subscription late = event->Subscribe([&] { ++calls; });
  event.reset();
  late.Reset();  // the event is gone: nothing to remove, nothing breaks
  SUCCEED();
}

TEST(EventTest, AHandlerMayEndTheEventOrItsOwnSubscriptionWhileItIsRaised) {
  auto event = std::make_unique<Event<int>>();
  int calls = 0;
  Subscription self;
  self = event->Subscribe([&](int) {
    ++calls;
    self.Reset();  // its own subscription, from inside
  });
  Subscription watcher = event->Subscribe([&](int) { ++calls; });
  event->Invoke(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(event->Count(), 1u) << "a handler removed during the raise is gone after it";

  // Added last, so the watcher has already counted the third call when the event is destroyed.
  event->Add([&](int) { event.reset(); });  // the owner goes away in the middle of a raise
  event->Invoke(2);
  EXPECT_EQ(event, nullptr);
  watcher.Reset();  // nothing left to remove from
  EXPECT_EQ(calls, 3);
}

TEST(EventTest, CopiesStartWithoutHandlers) {
  Event<> original;
  int calls = 0;
  original.Add([&] { ++calls; });
  Event<> copy = original;
  copy.Invoke();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(copy.Empty());
  original.Invoke();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ludo::engine
