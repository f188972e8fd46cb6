/*
 * Follows events from a source object to the sinks that have advised on its connection point. The
 * fixture asks the source for its container interface and takes the point for ITestEvents from it,
 * so each test starts with a ready point and two sinks not yet connected. The tests then watch
 * cookies, received values and reference counts through Advise, Fired and Unadvise. They include a
 * sink that leaves in the middle of an event and a point that outlives the caller's hold on its
 * source.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPointContainer.h"
#include "platform/com/tests/TestObjects.h"

namespace com = platform::com;
using comtest::EventSink;
using comtest::ITestEvents;
using comtest::refsOf;

namespace {

class EventSource final : public com::Implements<com::ConnectionPointContainer> {
public:
    // The base is built before events_, so addConnectionPoint can already be called here.
    EventSource() : events_(addConnectionPoint(ITestEvents::iid)) {}
    void fire(int32_t value) {
        for (const auto& sink : events_.sinks<ITestEvents>()) sink->Fired(value);
    }

private:
    com::ConnectionPoint& events_;
};

class ConnectionPoints : public ::testing::Test {
protected:
    void SetUp() override {
        com::ComPtr<com::IConnectionPointContainer> container;
        ASSERT_EQ(source.as(container), com::S_OK);
        ASSERT_EQ(container->FindConnectionPoint(ITestEvents::iid, point.put()), com::S_OK);
    }

    // adopt takes over the reference that a new object starts with, so a sink's count is 1 before
    // any Advise.
    com::ComPtr<EventSource> source = com::ComPtr<EventSource>::adopt(new EventSource);
    com::ComPtr<com::IConnectionPoint> point;
    com::ComPtr<EventSink> first = com::ComPtr<EventSink>::adopt(new EventSink);
    com::ComPtr<EventSink> second = com::ComPtr<EventSink>::adopt(new EventSink);
};

}  // namespace

TEST_F(ConnectionPoints, AdvisedSinksHearEventsUntilUnadvised) {
    uint32_t firstCookie = 0, secondCookie = 0;
    ASSERT_EQ(point->Advise(first.get(), &firstCookie), com::S_OK);
    ASSERT_EQ(point->Advise(second.get(), &secondCookie), com::S_OK);
    EXPECT_GT(firstCookie, 0u);
    EXPECT_NE(firstCookie, secondCookie);
    EXPECT_EQ(refsOf(first.get()), 2u);  // the point holds one

    source->fire(1);
    // Unadvise gives back the point's reference, so the count falls from 2 to 1 and event 2
    // reaches the second sink alone.
    EXPECT_EQ(point->Unadvise(firstCookie), com::S_OK);
    EXPECT_EQ(refsOf(first.get()), 1u);
    source->fire(2);

    EXPECT_EQ(first->received, std::vector<int32_t>{1});
    EXPECT_EQ(second->received, (std::vector<int32_t>{1, 2}));
    // A cookie works for one Unadvise. Zero and a number never handed out get the same answer as a
    // used one.
    EXPECT_EQ(point->Unadvise(firstCookie), com::CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(0), com::CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(secondCookie + 100), com::CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPoints, ASinkMayUnadviseWhileEventsAreFired) {
    uint32_t firstCookie = 0, secondCookie = 0;
    ASSERT_EQ(point->Advise(first.get(), &firstCookie), com::S_OK);
    ASSERT_EQ(point->Advise(second.get(), &secondCookie), com::S_OK);
    // The first sink disconnects from inside its own Fired, while fire() is still going through
    // the sinks. That loop must neither break nor skip the second sink.
    first->onFired = [&] { point->Unadvise(firstCookie); };
    source->fire(1);  // the second still hears this one
    source->fire(2);
    EXPECT_EQ(first->received, std::vector<int32_t>{1});
    EXPECT_EQ(second->received, (std::vector<int32_t>{1, 2}));
}

TEST_F(ConnectionPoints, RefusesWhatDoesNotFit) {
    auto* stranger = new comtest::EmptyAutomation;  // lacks the outgoing interface
    // Starts nonzero, so that the 0 below shows that a refused Advise clears it.
    uint32_t cookie = 7;
    EXPECT_EQ(point->Advise(stranger, &cookie), com::CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    // Advise has to ask the sink for the outgoing interface; the count of 1 shows that a refusal
    // leaves no reference behind.
    EXPECT_EQ(refsOf(stranger), 1u);
    stranger->Release();

    com::Guid id;
    EXPECT_EQ(point->GetConnectionInterface(&id), com::S_OK);
    EXPECT_EQ(id, ITestEvents::iid);

    com::ComPtr<com::IConnectionPoint> other;
    EXPECT_EQ(source->FindConnectionPoint(com::IDispatch::iid, other.put()), com::CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(other);
}

TEST_F(ConnectionPoints, SinksLiveAsLongAsThePoint) {
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(first.get(), &cookie), com::S_OK);
    // The sink keeps its 2 references here, since its connection belongs to the point. They fall
    // to 1 when the point's last holder lets go.
    source.reset();  // the object goes; the caller still holds the point
    EXPECT_EQ(refsOf(first.get()), 2u);
    point.reset();
    EXPECT_EQ(refsOf(first.get()), 1u);
}
