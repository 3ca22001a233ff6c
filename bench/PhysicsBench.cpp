// A course-like world (a ground, resting boxes, a few kinematic movers) stepped through the engine's physics and,
// side by side, the same world stepped by bare Bullet. Prints both step times, their ratio, and the allocations
// per step in steady state (counted by replacing operator new and Bullet's allocator).

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

void* BulletAllocate(size_t size) {
    return TestSupport::CountedMalloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

} // namespace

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

class BareCourse {
public:
    explicit BareCourse(int boxes)
        : _boxes(boxes), _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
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
    int _step = 0;
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<std::unique_ptr<btBoxShape>> _shapes;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<btRigidBody*> _movers;
};

template <class Course> void StepCourse(benchmark::State& state) {
    Course course(static_cast<int>(state.range(0)));
    const long long before = TestSupport::Allocations();
    for (auto _ : state)
        course.Step();
    state.counters["allocs/step"] =
        static_cast<double>(TestSupport::Allocations() - before) / static_cast<double>(state.iterations());
}

// Keeps the console output and remembers each run for the ratio table (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double microseconds = 0;
        double allocations = 0;
    };
    std::map<std::string, Result> results;
    std::set<std::string> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = r.run_name.function_name;
            if (!median && medians.count(name))
                continue;
            if (median)
                medians.insert(name);
            const auto counter = r.counters.find("allocs/step");
            results[name] = {r.GetAdjustedRealTime(), counter == r.counters.end() ? 0.0 : counter->second.value};
        }
    }
};

const int SIZES[] = {10, 100, 1000};

} // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    for (int boxes : SIZES) {
        benchmark::RegisterBenchmark(("Bare/" + std::to_string(boxes)).c_str(), &StepCourse<BareCourse>)
            ->Arg(boxes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Wrapper/" + std::to_string(boxes)).c_str(), &StepCourse<WrapperCourse>)
            ->Arg(boxes)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%8s %14s %14s %7s %14s %14s\n", "boxes", "wrapper us", "bare us", "ratio", "wrapper alloc",
                "bare alloc");
    for (int boxes : SIZES) {
        const auto w = reporter.results.find("Wrapper/" + std::to_string(boxes));
        const auto b = reporter.results.find("Bare/" + std::to_string(boxes));
        if (w == reporter.results.end() || b == reporter.results.end())
            continue;
        std::printf("%8d %14.2f %14.2f %7.3f %14.3f %14.3f\n", boxes, w->second.microseconds, b->second.microseconds,
                    w->second.microseconds / b->second.microseconds, w->second.allocations, b->second.allocations);
    }
    benchmark::Shutdown();
    return 0;
}
