// Waits, timed calls and delayed destructions, and the behaviour-side API that starts them.
#include "engine/core/Assert.h"
#include "engine/core/ContentGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

WaitId Scene::AddWait(Behaviour& owner, Wait wait) {
    wait.id = _nextWait++;
    wait.owner.Reset(&owner);
    // Epoch and frame are snapshots for RunWaits: a changed epoch drops the wait, and the frame
    // keeps it from firing in the frame it began.
    wait.epoch = owner._waitEpoch;
    wait.startFrame = _time._frame;
    const WaitId id = wait.id;
    _waits.push_back(std::move(wait));
    return id;
}

void Scene::StopWait(const Behaviour& owner, WaitId id) {
    for (Wait& w : _waits)
        if (w.id == id && w.owner.Get() == &owner)
            w.id = 0;
}

void Scene::StopWaits(const Behaviour& owner, bool invokes, std::string_view method) {
    for (Wait& w : _waits) {
        // The flag picks either timed calls or the other waits, never both, so StopAllWaits leaves
        // timed calls running and CancelInvoke leaves the rest.
        if (!w.id || w.owner.Get() != &owner || (w.kind == Wait::Kind::Invoke) != invokes)
            continue;
        // The name matters only for timed calls, and an empty one matches them all.
        if (!invokes || method.empty() || w.method == method)
            w.id = 0;
    }
}

bool Scene::HasInvoke(const Behaviour& owner, std::string_view method) const {
    return std::any_of(_waits.begin(), _waits.end(), [&](const Wait& w) {
        // RunWaits clears the id before making the call, so a method asking about itself hears
        // false unless another call to it is pending.
        return w.id && w.kind == Wait::Kind::Invoke && w.owner.Get() == &owner && w.method == method;
    });
}

std::vector<Scene::PendingWait> Scene::PendingWaits() const {
    std::vector<PendingWait> out;
    for (const Wait& w : _waits) {
        const Behaviour* owner = w.owner.Get();
        // The same rule as RunWaits: these would be dropped unfired at the next frame.
        if (!w.id || !owner || owner->_pendingDestroy || (w.kind != Wait::Kind::Invoke && owner->_waitEpoch != w.epoch))
            continue;
        PendingWait p;
        p.owner = owner;
        switch (w.kind) {
        case Wait::Kind::GameTime:
        case Wait::Kind::Invoke:
            p.clock = PendingWait::Clock::Game;
            p.due = w.due;
            break;
        case Wait::Kind::RealTime:
            p.clock = PendingWait::Clock::Real;
            p.due = w.due;
            break;
        // Frame waits and conditions have no due time, so that field keeps its default.
        case Wait::Kind::Frames:
            p.clock = PendingWait::Clock::Frame;
            break;
        case Wait::Kind::While:
            p.clock = PendingWait::Clock::Condition;
            break;
        }
        p.method = w.method;
        out.push_back(p);
    }
    return out;
}

void Scene::RunWaits() {
    // Waits started by these callbacks join the list and are looked at from the next frame on.
    const size_t n = _waits.size();
    for (size_t i = 0; i < n; ++i) {
        Wait& w = _waits[i];
        if (!w.id)
            continue;
        Behaviour* owner = w.owner.Get();
        const bool invoke = w.kind == Wait::Kind::Invoke;
        // Timed calls ignore the epoch and so survive a deactivation of their object; the other
        // kinds end with it.
        if (!owner || owner->_pendingDestroy || (!invoke && owner->_waitEpoch != w.epoch)) {
            w.id = 0;
            continue;
        }
        // A wait begun earlier in this same frame is left for a later one, so even a delay of 0
        // does not fire at once: started in frame 10, it is first looked at in frame 11.
        if (w.startFrame >= _time._frame)
            continue;
        bool fire = false;
        switch (w.kind) {
        case Wait::Kind::GameTime:
        case Wait::Kind::Invoke:
            // Fires on the first frame at or past the due time: with 5.53 due and frames at 5.50
            // and 5.55, that is the second.
            fire = _time._time >= w.due;
            break;
        case Wait::Kind::RealTime:
            fire = _time._realTime >= w.due;
            break;
        case Wait::Kind::Frames:
            fire = true;
            break;
        case Wait::Kind::While: {
            // Moved out while it runs: a wait it starts may grow the list and move the records.
            std::function<bool()> keepWaiting = std::move(w.keepWaiting);
            bool keep = true;
            if (!GuardContent("wait condition", owner, [&] { keep = keepWaiting(); }))
                _waits[i].id = 0; // a broken condition ends its wait without the call
            fire = !keep;
            // Put back for the next frame by index, because w may refer to moved memory by now.
            _waits[i].keepWaiting = std::move(keepWaiting);
            break;
        }
        }
        if (!fire || !_waits[i].id) // a condition may stop its own wait
            continue;
        // Everything needed is moved out and the record marked dead before the call, since the
        // callback may add waits and so move the list. A method that schedules itself again gets a
        // new record.
        std::function<void()> done = std::move(_waits[i].done);
        std::string method = std::move(_waits[i].method);
        _waits[i].id = 0;
        if (invoke) {
            if (const CallResult result = owner->CallMethod(method); !result)
                Log::Error("timed call on '" + PathOf(owner->Owner()) + "': " + result.error);
        } else if (done) {
            GuardContent("wait", owner, done);
        }
    }
    // Only now do no indexes into the list remain in use, so dead records can go.
    std::erase_if(_waits, [](const Wait& w) { return w.id == 0; });

    if (!_delayedDestroys.empty()) {
        // Due objects are gathered first, so nothing Destroy leads to can change the list while it
        // is being filtered. Handles are held because destroying one object may take a later one
        // with it.
        std::vector<Handle<SceneObject>> due;
        std::erase_if(_delayedDestroys, [&](const DelayedDestroy& d) {
            // The object went away earlier by other means, so its entry is simply dropped.
            if (!d.object)
                return true;
            if (_time._time < d.due)
                return false;
            due.push_back(d.object);
            return true;
        });
        for (const auto& h : due)
            Destroy(h.Get());
    }
}

WaitId Behaviour::WaitSeconds(float seconds, std::function<void()> done) {
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::GameTime;
    // Measured on the game clock, which RunWaits compares with _time._time. A zero or negative
    // delay fires at the next frame's check.
    w.due = s._time.PreciseSeconds() + seconds;
    w.done = std::move(done);
    return s.AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitRealSeconds(float seconds, std::function<void()> done) {
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::RealTime;
    // Uses the real clock to match the RealTime case in RunWaits; the two clocks must not be
    // mixed.
    w.due = s._time.PreciseRealSeconds() + seconds;
    w.done = std::move(done);
    return s.AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitFrame(std::function<void()> done) {
    Scene::Wait w;
    // Needs no due time, as the start frame alone holds it back until the next frame.
    w.kind = Scene::Wait::Kind::Frames;
    w.done = std::move(done);
    return GetScene().AddWait(*this, std::move(w));
}

WaitId Behaviour::WaitWhile(std::function<bool()> keepWaiting, std::function<void()> done) {
    Scene::Wait w;
    // The condition is first asked in the next frame, then once per RunWaits. Started in frame 10
    // and true in 11 and 12 but false in 13, it calls done in 13.
    w.kind = Scene::Wait::Kind::While;
    w.keepWaiting = std::move(keepWaiting);
    w.done = std::move(done);
    return GetScene().AddWait(*this, std::move(w));
}

void Behaviour::StopWait(WaitId id) {
    GetScene().StopWait(*this, id);
}
void Behaviour::StopAllWaits() {
    GetScene().StopWaits(*this, false, {});
}

void Behaviour::Invoke(std::string_view method, float delay) {
    // Checked now, so a misspelt name is reported where the call is made and nothing is queued.
    if (!Type().FindMethod(method)) {
        Log::Error("timed call: " + Type().Name() + " has no method '" + std::string(method) + "'");
        return;
    }
    Scene& s = GetScene();
    Scene::Wait w;
    w.kind = Scene::Wait::Kind::Invoke;
    w.due = s._time.PreciseSeconds() + delay;
    // The record needs its own string, because the view may not outlive this call. No id is
    // returned; timed calls are cancelled by name.
    w.method = std::string(method);
    s.AddWait(*this, std::move(w));
}

void Behaviour::CancelInvoke(std::string_view method) {
    // Cancels all pending calls of that name on this behaviour, not just the earliest.
    GetScene().StopWaits(*this, true, method);
}
void Behaviour::CancelInvoke() {
    GetScene().StopWaits(*this, true, {});
}
bool Behaviour::IsInvoking(std::string_view method) const {
    return GetScene().HasInvoke(*this, method);
}

} // namespace Engine
