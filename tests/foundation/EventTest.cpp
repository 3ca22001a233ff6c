/*
 * Checks how an event treats subscribers that are destroyed, removed or throw while it is being
 * raised. Listeners live on scene objects and write "name:value" to the list behind Heard, so a
 * test can compare both who was called and in which order.
 */
#include "foundation/Event.h"

#include "engine/core/Behaviour.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One list for the whole program, outliving each scene; SetUp empties it so that tests do not see
// each other's entries.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

/// Listens to an event of ints; can destroy itself or another listener when it hears one.
class Listener : public Engine::Behaviour {
    ENGINE_COMPONENT(Listener, Engine::Behaviour)
public:
    // A handle and not a pointer, because the target may be gone by the time the event is raised.
    Engine::Handle<Engine::SceneObject> destroyOnHear;
    bool throwOnHear = false;
    void Hear(int value) {
        // Written first, so a listener that throws or destroys itself is still on record, and
        // Owner() is read while it exists.
        Heard().push_back(Owner()->Name() + ":" + std::to_string(value));
        if (throwOnHear)
            throw std::runtime_error("deaf");
        // This must stay the last step: the object destroyed may be this listener's own owner.
        if (Engine::SceneObject* o = destroyOnHear.Get())
            GetScene().DestroyImmediate(o);
    }
};
ENGINE_REGISTER(Listener) {}

/// A subscriber that is no scene object: held as it is, removed by hand.
struct PlainListener {
    int heard = 0;
    void Hear(int) { ++heard; }
};

class Events : public TestSupport::SceneFixture {
protected:
    void SetUp() override { Heard().clear(); }
    Korvel::Event<int> onValue;
    Listener* Subscribe(const std::string& name) {
        auto* l = scene.CreateObject(name)->AddComponent<Listener>();
        onValue.Add(l, &Listener::Hear);
        return l;
    }
};

TEST_F(Events, ADestroyedSubscriberIsNeverCalledAgainAndLeavesTheList) {
    Listener* a = Subscribe("a");
    Listener* b = Subscribe("b");
    Listener* c = Subscribe("c");
    a->destroyOnHear = a->Owner(); // itself, inside the event it listens to
    b->destroyOnHear = c->Owner(); // a later subscriber, within the same raise
    onValue.Invoke(1);
    // c subscribed but was destroyed by b before its turn, so "c:1" is missing and b alone is left
    // in the list.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:1", "b:1"}));
    EXPECT_EQ(onValue.Count(), 1u);

    scene.DestroyImmediate(b->Owner()); // between two raises
    onValue.Invoke(2);
    EXPECT_EQ(Heard().size(), 2u);
    EXPECT_TRUE(onValue.Empty());
}

TEST_F(Events, RemovalByOwnerAndMethodAndPlainSubscribersStillWork) {
    PlainListener plain;
    onValue.Add(&plain, &PlainListener::Hear);
    Listener* a = Subscribe("a");
    onValue.Invoke(1);
    // Removal takes the same pair of owner and method as Add. So a hears 1 only, while plain hears
    // 1 and 2.
    onValue.Remove(a, &Listener::Hear);
    onValue.Invoke(2);
    onValue.Remove(&plain, &PlainListener::Hear);
    onValue.Invoke(3);
    EXPECT_EQ(plain.heard, 2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:1"}));
}

TEST_F(Events, AThrowingSubscriberIsReportedAndTheOthersStillHear) {
    Subscribe("a")->throwOnHear = true;
    Subscribe("b");
    onValue.Invoke(1);
    onValue.Invoke(2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2"}));
    // Two raises throw twice but log once, and "a:2" shows that a failing subscriber keeps its
    // place.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "event of Listener on 'a' failed: deaf"), 1);
}

} // namespace
