/*
 * Pins down how two queues behind one interface hand out, drop and store elements. Stack gives the
 * oldest element first and Heap the newest. The table runs both through a base pointer, and the
 * later tests cover resizing, lookup, copying to an array, refused calls and move-only elements.
 * Misuse is expected to log an error and carry on, which LogCapture makes visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Z_External/KorvaneFramework/utils/Heap.h"
#include "Z_External/KorvaneFramework/utils/Stack.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

using Korvane::Utils::Heap;
using Korvane::Utils::Queue;
using Korvane::Utils::Stack;

namespace {

std::vector<std::string> Drain(Queue<std::string>& q) {
  std::vector<std::string> out;
  while (q.CurrentSize() > 0) out.push_back(q.Dequeue());
  return out;
}

struct HandOutCase {
  const char* name;
  bool stack;
  int size;
  std::vector<std::string> fed;
  std::vector<std::string> handedOut;
};

class QueueHandOut : public ::testing::TestWithParam<HandOutCase> {};

TEST_P(QueueHandOut, OrderAndDrops) {
  const HandOutCase& c = GetParam();
  std::unique_ptr<Queue<std::string>> q;
  if (c.stack)
    q = std::make_unique<Stack<std::string>>(c.size);
  else
    q = std::make_unique<Heap<std::string>>(c.size);
  for (const auto& s : c.fed) q->Enqueue(s);
  // GetHead on an empty queue logs an error, so it is read only when something is expected. It
  // must not remove the element, since Drain still has to return it.
  if (!c.handedOut.empty()) {
    EXPECT_EQ(q->GetHead(), c.handedOut.front());
  }
  EXPECT_EQ(Drain(*q), c.handedOut);
}

// A full Stack drops its oldest element, so with bound 2 the arrival of C pushes out A and leaves
// B, C. A full Heap drops its newest instead: C replaces B, and C, A come out. The names become
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Policies, QueueHandOut,
    ::testing::Values(HandOutCase{"StackUnbounded", true, -1, {"A", "B", "C"}, {"A", "B", "C"}},
                      HandOutCase{"StackBounded2", true, 2, {"A", "B", "C"}, {"B", "C"}},
                      HandOutCase{"StackBounded1", true, 1, {"A", "B", "C"}, {"C"}},
                      HandOutCase{"HeapUnbounded", false, -1, {"A", "B", "C"}, {"C", "B", "A"}},
                      HandOutCase{"HeapBounded2", false, 2, {"A", "B", "C"}, {"C", "A"}},
                      HandOutCase{"HeapBounded1", false, 1, {"A", "B", "C"}, {"C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Queue, StorageOrderDiffersFromHandOutOrder) {
  Stack<int> stack;
  Heap<int> heap;
  for (int i : {1, 2, 3}) {
    stack.Enqueue(i);
    heap.Enqueue(i);
  }
  // Stack stores newest first, Heap oldest first.
  EXPECT_EQ(stack.ElementAt(0), 3);
  EXPECT_EQ(heap.ElementAt(0), 1);
  std::vector<int> copy(3);
  stack.CopyToArray(copy);
  EXPECT_EQ(copy, (std::vector<int>{3, 2, 1}));
}

TEST(Queue, ResizeOfBoundedStackDropsOldest) {
  Stack<int> q(5);
  for (int i = 1; i <= 5; ++i) q.Enqueue(i);
  // Shrinking from 5 to 3 drops 1 and 2 and keeps 3, 4, 5.
  q.Resize(3);
  EXPECT_EQ(q.Size(), 3);
  EXPECT_FALSE(q.IsInfinite());
  EXPECT_FALSE(q.Contains(1));
  EXPECT_FALSE(q.Contains(2));
  EXPECT_EQ(q.Dequeue(), 3);
  // The new bound holds: 4, 5, 6 fill it, 7 drops 4.
  q.Enqueue(6);
  q.Enqueue(7);
  EXPECT_EQ(q.CurrentSize(), 3);
  EXPECT_EQ(q.GetHead(), 5);
}

TEST(Queue, ResizeToSameBoundChangesNothingAndMinusOneUnbounds) {
  Heap<int> q(2);
  q.Resize(2);
  EXPECT_FALSE(q.IsInfinite());
  q.Resize(-1);
  EXPECT_TRUE(q.IsInfinite());
  // Ten elements would exceed the earlier bound of 2.
  for (int i = 0; i < 10; ++i) q.Enqueue(i);
  EXPECT_EQ(q.CurrentSize(), 10);
}

TEST(Queue, ContainsByValueAndPredicate) {
  Stack<std::string> q;
  q.Enqueue("fan");
  q.Enqueue("star");
  EXPECT_TRUE(q.Contains(std::string("star")));
  EXPECT_FALSE(q.Contains(std::string("bodyguard")));
  EXPECT_TRUE(q.Contains([](const std::string& s) { return s.size() == 3; }));
  q.Clear();
  EXPECT_EQ(q.CurrentSize(), 0);
  EXPECT_FALSE(q.Contains(std::string("fan")));
}

TEST(Queue, CopyToArrayLengthMismatchReportsAndCopiesWhatFits) {
  Heap<int> q;
  for (int i : {1, 2, 3}) q.Enqueue(i);
  Engine::LogCapture cap;
  std::vector<int> shorter(2, 0);
  q.CopyToArray(shorter);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "<Queue>Unable to copy the queue to the array"));
  EXPECT_EQ(shorter, (std::vector<int>{1, 2}));
  std::vector<int> longer(4, 9);
  q.CopyToArray(longer);
  // The slot without a matching element keeps its 9.
  EXPECT_EQ(longer, (std::vector<int>{1, 2, 3, 9}));
}

TEST(Queue, CallerErrorsAreReportedNotFatal) {
  Engine::LogCapture cap;
  Stack<int> q;
  EXPECT_EQ(q.Dequeue(), 0);
  EXPECT_EQ(q.GetHead(), 0);
  EXPECT_EQ(q.ElementAt(3), 0);
  // One error for each of the three calls above, which return a default value.
  EXPECT_EQ(cap.Count(Engine::LogType::Error), 3u);
  // A bound below 1 is refused and taken as 1.
  Heap<int> zero(0);
  EXPECT_TRUE(cap.Contains(Engine::LogType::Error, "Invalid size 0"));
  zero.Enqueue(1);
  zero.Enqueue(2);
  EXPECT_EQ(zero.CurrentSize(), 1);
  EXPECT_EQ(zero.GetHead(), 2);
}

TEST(Queue, HoldsMoveOnlyRoutines) {
  Stack<Engine::Routine> q;
  int ran = 0;
  // The coroutine reaches ran through this lambda object, so make has to outlive the routines it
  // created; id is a parameter and is copied into the coroutine frame.
  auto make = [&ran](int id) -> Engine::Routine {
    ran = id;
    co_return;
  };
  q.Enqueue(make(1));
  q.Enqueue(make(2));
  Engine::Routine first = q.Dequeue();
  // The body starts only with this step. Had it run at creation, make(2) would have left 2 in ran.
  first.Step();
  EXPECT_EQ(ran, 1);
}

}  // namespace
