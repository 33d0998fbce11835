/*
 * Exercises an event whose subscriptions last as long as their handles, with most of the weight on
 * handlers that change the subscriber list while a raise is running. Each test records the calls
 * made and compares them after one or more raises.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/Event.h"

using Core::Event;
using Core::Subscription;

TEST(Event, RaiseWithNoHandlerDoesNothing) {
    Event<int> e;
    EXPECT_NO_THROW(e.Raise(1));
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, HandlersRunInSubscriptionOrderAndStopWhenTheHandleDies) {
    Event<int> e;
    std::vector<int> calls;
    // Each entry encodes raise and handler: 12 is raise 1 seen by the second handler. The missing
    // 22 shows that b's handle ended with its block.
    auto a = e.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    {
        auto b = e.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
        e.Raise(1);
    }
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{11, 12, 21}));
}

TEST(Event, HandlerUnsubscribingItselfDuringRaiseDoesNotDisturbTheRaise) {
    Event<> e;
    std::vector<char> calls;
    // Declared ahead of the handler so that the lambda can capture the very handle it is stored
    // under.
    Subscription self;
    auto first = e.Subscribe([&] { calls.push_back('a'); });
    self = e.Subscribe([&] {
        calls.push_back('b');
        self.Unsubscribe();
    });
    auto last = e.Subscribe([&] { calls.push_back('c'); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'c', 'a', 'c'}));
}

TEST(Event, HandlerAddedDuringRaiseWaitsForTheNextRaise) {
    Event<> e;
    int late = 0;
    std::optional<Subscription> added;
    auto s = e.Subscribe([&] {
        if (!added) added = e.Subscribe([&] { ++late; });
    });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, HandlerRemovedByAnEarlierHandlerIsNotCalled) {
    Event<> e;
    bool secondCalled = false;
    Subscription second;
    auto first = e.Subscribe([&] { second.Unsubscribe(); });
    second = e.Subscribe([&] { secondCalled = true; });
    e.Raise();
    EXPECT_FALSE(secondCalled);
}

TEST(Event, SubscriptionOutlivingTheEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    EXPECT_NO_THROW(s.Unsubscribe());
}

TEST(Event, ReleaseKeepsTheHandlerAndClearDropsAll) {
    Event<> e;
    int n = 0;
    // The returned handle is a temporary and would end the subscription at the end of this
    // statement; Release prevents that.
    e.Subscribe([&] { ++n; }).Release();
    e.Raise();
    EXPECT_EQ(n, 1);
    e.Clear();
    e.Raise();
    EXPECT_EQ(n, 1);
}
