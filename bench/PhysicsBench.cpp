// A course-like world (a ground, resting boxes, a few kinematic movers) stepped through the engine's physics and,
// side by side, the same world stepped by bare Bullet: once with the contact reporting a game needs (beginnings and
// ends of touching pairs, which the wrapper must always do), once with none. Prints the step times, the wrapper's
// ratio to each baseline, and the allocations per step in steady state (counted by replacing operator new and
// Bullet's allocator).
//
// The three are stepped in alternating bursts inside one benchmark and timed by the thread's processor time, so that
// on a shared machine neither a change of load nor time spent waiting for a processor falls on one side only.

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletMemory.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr float STEP = Engine::Time::FIXED_STEP;
constexpr int WARM_UP_STEPS = 200; // resting boxes fall asleep after 2 s
constexpr int MOVERS = 4;
constexpr float SPACING = 2;
constexpr float FRICTION = 0.7745967f; // as the wrapper's, so that both worlds behave alike

int Side(int boxes) {
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
}

Engine::Vec3 BoxAt(int i, int boxes) {
    const int side = Side(boxes);
    return {(i % side) * SPACING, 0.5f, (i / side) * SPACING};
}

// Movers sweep a lane beside the boxes, touching none of them.
Engine::Vec3 MoverAt(int mover, int step, int boxes) {
    const float lane = -4.0f - 2.0f * mover;
    return {Side(boxes) * SPACING * 0.5f + 6 * std::sin(step * 0.05f + mover), 0.5f, lane};
}

float GroundSize(int boxes) {
    return Side(boxes) * SPACING * 2 + 40;
}

class WrapperCourse {
public:
    explicit WrapperCourse(int boxes) : _boxes(boxes), _world(_scene.System<Engine::PhysicsWorld>()) {
        const float g = GroundSize(boxes);
        Engine::SceneObject* ground = _scene.CreateObject("Ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<Engine::BoxCollider>()->SetSize({g, 1, g});
        for (int i = 0; i < boxes; ++i) {
            Engine::SceneObject* box = _scene.CreateObject("Box");
            box->SetPosition(BoxAt(i, boxes));
            box->AddComponent<Engine::BoxCollider>();
            box->AddComponent<Engine::RigidBody>();
        }
        for (int m = 0; m < MOVERS; ++m) {
            Engine::SceneObject* mover = _scene.CreateObject("Mover");
            mover->SetPosition(MoverAt(m, 0, boxes));
            mover->AddComponent<Engine::BoxCollider>();
            mover->AddComponent<Engine::RigidBody>()->SetKinematic(true);
            _movers.push_back(mover);
        }
        for (int i = 0; i < WARM_UP_STEPS; ++i)
            Step();
    }
    void Step() {
        ++_step;
        for (int m = 0; m < MOVERS; ++m)
            _movers[static_cast<size_t>(m)]->SetPosition(MoverAt(m, _step, _boxes));
        _world.Simulate(STEP);
        _world.AfterSimulate();
    }

private:
    int _boxes;
    int _step = 0;
    Engine::Scene _scene;
    Engine::PhysicsWorld& _world;
    std::vector<Engine::SceneObject*> _movers;
};

// How a game on bare Bullet hears of contacts beginning and ending. After each step every manifold with points
// and an awake side marks its pair of objects as touching; a pair new to the table begins, with its points kept for
// the message; a pair no longer marked while one of its sides is awake ends. Pairs asleep on both sides are left
// as they are, so a resting world costs one pass over the manifolds and one over the pairs.
class BareContacts {
public:
    void Gather(btDispatcher& dispatcher) {
        ++_stamp;
        _begun.clear();
        _points.clear();
        _ended.clear();
        btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold& m = *manifolds[i];
            const btCollisionObject* a = m.getBody0();
            const btCollisionObject* b = m.getBody1();
            if (m.getNumContacts() == 0 || (!a->isActive() && !b->isActive()))
                continue;
            const auto [at, isNew] = _index.try_emplace(Key(a, b), _pairs.size());
            if (!isNew) {
                _pairs[at->second].stamp = _stamp;
                continue;
            }
            _pairs.push_back({a, b, _stamp});
            _begun.push_back({a, b, static_cast<int>(_points.size()), m.getNumContacts()});
            for (int j = 0; j < m.getNumContacts(); ++j)
                _points.push_back(m.getContactPoint(j).getPositionWorldOnB());
        }
        for (size_t i = 0; i < _pairs.size();) {
            Pair& p = _pairs[i];
            if (p.stamp == _stamp || (!p.a->isActive() && !p.b->isActive())) {
                ++i;
                continue;
            }
            _ended.push_back({p.a, p.b, 0, 0});
            _index.erase(Key(p.a, p.b));
            p = _pairs.back();
            _pairs.pop_back();
            if (i < _pairs.size())
                _index[Key(p.a, p.b)] = i;
        }
    }

private:
    struct Pair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        unsigned stamp;
    };
    struct Event {
        const btCollisionObject* a;
        const btCollisionObject* b;
        int firstPoint;
        int pointCount;
    };
    // The objects' indices in the world, which Bullet keeps in each object.
    static unsigned long long Key(const btCollisionObject* a, const btCollisionObject* b) {
        const auto i = static_cast<unsigned long long>(a->getWorldArrayIndex());
        const auto j = static_cast<unsigned long long>(b->getWorldArrayIndex());
        return i < j ? i << 32 | j : j << 32 | i;
    }

    std::vector<Pair> _pairs;
    std::unordered_map<unsigned long long, size_t> _index; ///< pair key to its place in _pairs
    std::vector<Event> _begun, _ended;
    std::vector<btVector3> _points;
    unsigned _stamp = 0;
};

class BareCourse {
public:
    BareCourse(int boxes, bool reportContacts)
        : _boxes(boxes), _reportContacts(reportContacts), _dispatcher(&_configuration),
          _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
        _world.setGravity(btVector3(0, -9.81f, 0));
        const float g = GroundSize(boxes);
        Add(std::make_unique<btBoxShape>(btVector3(g / 2, 0.5f, g / 2)), {0, -0.5f, 0}, 0);
        for (int i = 0; i < boxes; ++i)
            Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), BoxAt(i, boxes), 1);
        for (int m = 0; m < MOVERS; ++m)
            _movers.push_back(
                Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), MoverAt(m, 0, boxes), 0, true));
        for (int i = 0; i < WARM_UP_STEPS; ++i)
            Step();
    }
    ~BareCourse() {
        for (auto& b : _bodies)
            _world.removeRigidBody(b.get());
    }
    void Step() {
        ++_step;
        for (int m = 0; m < MOVERS; ++m) {
            const Engine::Vec3 p = MoverAt(m, _step, _boxes);
            _movers[static_cast<size_t>(m)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        }
        _world.stepSimulation(STEP, 0, STEP);
        if (_reportContacts)
            _contacts.Gather(_dispatcher);
    }

private:
    btRigidBody* Add(std::unique_ptr<btBoxShape> shape, Engine::Vec3 at, float mass, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_friction = FRICTION;
        info.m_startWorldTransform.setOrigin({at.x, at.y, at.z});
        auto body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            // The usual set-up of a mover in Bullet: kinematic rather than static, never deactivated.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        _world.addRigidBody(body.get());
        _shapes.push_back(std::move(shape));
        _bodies.push_back(std::move(body));
        return _bodies.back().get();
    }

    int _boxes;
    bool _reportContacts;
    int _step = 0;
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<std::unique_ptr<btBoxShape>> _shapes;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<btRigidBody*> _movers;
    BareContacts _contacts;
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time and allocations of one course's bursts.
struct Tally {
    double seconds = 0;
    long long allocations = 0;

    template <class Course> void Burst(Course& course, int steps) {
        const long long allocationsBefore = TestSupport::Allocations();
        const double start = ThreadSeconds();
        for (int i = 0; i < steps; ++i)
            course.Step();
        seconds += ThreadSeconds() - start;
        allocations += TestSupport::Allocations() - allocationsBefore;
    }
};

// Each iteration steps every course by one burst of about a millisecond.
void StepCourses(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    BareCourse bare(boxes, false);
    BareCourse bareReporting(boxes, true);
    WrapperCourse wrapper(boxes);
    const int burst = std::max(1, 20000 / (boxes + 10));
    Tally b, r, w;
    for (auto _ : state) {
        b.Burst(bare, burst);
        r.Burst(bareReporting, burst);
        w.Burst(wrapper, burst);
    }
    const double steps = static_cast<double>(state.iterations()) * burst;
    state.counters["bare us"] = b.seconds * 1e6 / steps;
    state.counters["reporting us"] = r.seconds * 1e6 / steps;
    state.counters["wrapper us"] = w.seconds * 1e6 / steps;
    state.counters["ratio"] = w.seconds / r.seconds;
    state.counters["ratio to bare"] = w.seconds / b.seconds;
    state.counters["wrapper allocs"] = static_cast<double>(w.allocations) / steps;
    state.counters["bare allocs"] = static_cast<double>(b.allocations + r.allocations) / (2 * steps);
}

// Keeps the console output and remembers each size's counters for the ratio table (the medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.function_name;
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            if (!median && _medians.count(name))
                continue;
            if (median)
                _medians[name] = true;
            for (const auto& [counter, value] : run.counters)
                results[name][counter] = value.value;
        }
    }

private:
    std::map<std::string, bool> _medians;
};

const int SIZES[] = {10, 100, 1000};

} // namespace

int main(int argc, char** argv) {
    // The physics pool counts what it takes from the heap, which is what a frame must not do.
    Engine::BulletMemory::SetUpstream(&TestSupport::CountedMalloc, &std::free);
    for (int boxes : SIZES)
        benchmark::RegisterBenchmark(("Course/" + std::to_string(boxes)).c_str(), &StepCourses)
            ->Arg(boxes)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nMicroseconds of processor time per step; the ratio is the wrapper's to bare Bullet reporting contacts.\n");
    std::printf("%6s %11s %11s %11s %7s %13s %14s %11s\n", "boxes", "wrapper", "reporting", "bare", "ratio",
                "ratio to bare", "wrapper alloc", "bare alloc");
    for (int boxes : SIZES) {
        const auto found = reporter.results.find("Course/" + std::to_string(boxes));
        if (found == reporter.results.end())
            continue;
        auto c = found->second;
        std::printf("%6d %11.2f %11.2f %11.2f %7.3f %13.3f %14.3f %11.3f\n", boxes, c["wrapper us"], c["reporting us"],
                    c["bare us"], c["ratio"], c["ratio to bare"], c["wrapper allocs"], c["bare allocs"]);
    }
    benchmark::Shutdown();
    return 0;
}
