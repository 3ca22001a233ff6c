#include "engine/anim/AnimationController.h"
#include "engine/core/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"
#include "support/GameFixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <unistd.h>

using namespace Korvel;
using Engine::AnimationController;
using Kind = Engine::ControllerGraph::ParameterKind;

namespace {

const std::string CONTENT = std::string(HD_SOURCE_DIR) + "/content/Resources";

Engine::SceneObject* FindNamed(Engine::SceneObject& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (Engine::SceneObject* child : root.Children())
        if (Engine::SceneObject* found = FindNamed(*child, name))
            return found;
    return nullptr;
}

bool HasErrors(const Engine::LogCapture& log, std::string& lines) {
    for (const Engine::LogLine& line : log.Lines())
        if (line.level == Engine::LogLevel::Error)
            lines += line.text + "\n";
    return !lines.empty();
}

/// The catalogue loaded from a content root, and a copy of one of its skins in the scene, as the hero wears it.
class Characters : public TestSupport::GameFixture {
public:
    explicit Characters(const std::string& root = CONTENT) : GameFixture(root) {}

    ResourcesManager* Catalogue() {
        if (!_catalogue)
            _catalogue = scene.CreateObject("ResourcesManager")->AddComponent<ResourcesManager>();
        return _catalogue;
    }
    Engine::SceneObject* Wear(const Character& character) {
        return scene.Instantiate(*character.Owner(), nullptr, {}, Engine::Quat::Identity());
    }

private:
    ResourcesManager* _catalogue = nullptr;
};

TEST_F(Characters, EverySkinHasTheRigItsRagdollStandingAndTheSharedGraph) {
    const auto& characters = Catalogue()->characters;
    ASSERT_GE(characters.size(), 6u);
    EXPECT_EQ(characters[0]->cost, 0) << "the first character is free";
    for (const Character* character : characters) {
        SCOPED_TRACE(character->label);
        EXPECT_TRUE(character->sprite);
        if (character != characters[0]) {
            EXPECT_GT(character->cost, 0) << "every other character has a price";
        }
        Engine::SceneObject* skin = Wear(*character);
        Frames(1);

        for (const char* bone : {"mixamorig:Head", "mixamorig:Hips"})
            EXPECT_TRUE(FindNamed(*skin, bone)) << bone;
        auto* renderer = skin->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(renderer);
        EXPECT_TRUE(renderer->IsBound()) << "every bone of the mesh is an object of the rig";

        const auto colliders = skin->GetComponentsInChildren<Engine::Collider>(true);
        EXPECT_GE(colliders.size(), 11u);
        for (const Engine::Collider* collider : colliders) {
            SCOPED_TRACE(collider->Owner()->Name());
            EXPECT_FALSE(collider->Enabled()) << "off while standing";
            const auto* body = collider->Owner()->GetComponent<Engine::RigidBody>();
            ASSERT_TRUE(body) << "each ragdoll collider has a body on its own object";
            EXPECT_TRUE(body->IsKinematic());
            EXPECT_FALSE(body->UseGravity());
        }
        for (const char* prop : {"Hat", "Cape"})
            if (Engine::SceneObject* o = FindNamed(*skin, prop)) {
                EXPECT_FALSE(o->GetComponent<Engine::Collider>()) << prop << " stays out of the ragdoll";
            }

        auto* anim = skin->GetComponentInChildren<AnimationController>();
        ASSERT_TRUE(anim);
        ASSERT_TRUE(anim->graph);
        EXPECT_EQ(anim->graph->Path(), characters[0]->Owner()->GetComponent<AnimationController>()->graph->Path());
        const std::pair<const char*, Kind> parameters[] = {
            {"Start", Kind::Trigger},   {"Deltaplane", Kind::Bool}, {"Swim", Kind::Bool},
            {"Invincible", Kind::Bool}, {"Roller", Kind::Bool},     {"Riffle", Kind::Bool},
            {"Run", Kind::Float},       {"Fall", Kind::Float},      {"Collision", Kind::Bool},
            {"hit", Kind::Trigger},     {"Victory", Kind::Trigger}, {"Fail", Kind::Trigger}};
        for (const auto& [name, kind] : parameters)
            EXPECT_TRUE(anim->HasParameter(name, kind)) << name;
        scene.Destroy(skin);
    }
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;
}

// Each state of each graph plays for a few seconds on a skin: every curve reaches a bone, the clip moves it, and
// nothing goes wrong on the way.
TEST_F(Characters, EveryStateOfTheGraphsPlaysOnTheRig) {
    Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(0));
    auto* anim = skin->GetComponent<AnimationController>();
    Engine::SceneObject* thigh = FindNamed(*skin, "mixamorig:LeftUpLeg");
    ASSERT_TRUE(anim && thigh);
    for (const char* path : {"Characters/Graphs/Hero", "Characters/Graphs/Enemy", "Characters/Graphs/Bystander"}) {
        auto source = resources.Load<Engine::ControllerGraph>(path);
        ASSERT_TRUE(source) << path;
        for (size_t s = 0; s < source->states.size(); ++s) {
            SCOPED_TRACE(std::string(path) + " " + source->states[s].name);
            auto only = std::make_shared<Engine::ControllerGraph>(*source);
            only->entry = static_cast<int>(s);
            only->transitions.clear();
            anim->graph = only;
            Frames(1);
            const Engine::Quat first = thigh->LocalRotation();
            bool moved = false;
            for (int f = 0; f < 180; ++f) {
                Frames(1);
                moved = moved || !(thigh->LocalRotation() == first);
            }
            EXPECT_EQ(anim->CurrentState(), source->states[s].name);
            const std::string& name = source->states[s].name;
            if (name != "Idle" && name != "Fail" && name != "Glide" && name != "LookAround") {
                EXPECT_TRUE(moved) << "the legs move";
            }
        }
    }
    EXPECT_EQ(log.Count("is not under the animated object"), 0);
    std::string errors;
    EXPECT_FALSE(HasErrors(log, errors)) << errors;
}

struct Drive {
    const char* what;
    void (*set)(AnimationController&);
    const char* state;
};

TEST_F(Characters, TheHeroGraphFollowsTheGamesParameters) {
    const Drive cases[] = {
        {"waiting", [](AnimationController&) {}, "Idle"},
        {"launched", [](AnimationController& a) { a.SetTrigger("Start"); }, "Run"},
        {"glider", [](AnimationController& a) { a.SetBool("Deltaplane", true); }, "Glide"},
        {"swimming", [](AnimationController& a) { a.SetBool("Swim", true); }, "Swim"},
        {"rollers", [](AnimationController& a) { a.SetBool("Roller", true); }, "Roller"},
        {"rifle", [](AnimationController& a) { a.SetBool("Riffle", true); }, "RunRifle"},
        {"invincible", [](AnimationController& a) { a.SetBool("Invincible", true); }, "RunInvincible"},
        {"falling", [](AnimationController& a) { a.SetFloat("Fall", -8); }, "Fall"},
        {"hit by a collision",
         [](AnimationController& a) {
             a.SetBool("Collision", true);
             a.SetTrigger("hit");
         },
         "HitCollision"},
        {"hit in a zone",
         [](AnimationController& a) {
             a.SetBool("Collision", false);
             a.SetTrigger("hit");
         },
         "HitZone"},
        {"won", [](AnimationController& a) { a.SetTrigger("Victory"); }, "Victory"},
        {"beaten", [](AnimationController& a) { a.SetTrigger("Fail"); }, "Fail"},
    };
    for (const Drive& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(1));
        auto* anim = skin->GetComponent<AnimationController>();
        Frames(1);
        if (std::string(c.state) != "Idle") {
            anim->SetTrigger("Start");
            Frames(2);
        }
        c.set(*anim);
        Frames(30);
        EXPECT_EQ(anim->CurrentState(), c.state);
        scene.Destroy(skin);
        Frames(1);
    }
}

TEST_F(Characters, AHitEndsBackInTheRunAfterItsRunAgainEvent) {
    Engine::SceneObject* skin = Wear(*Catalogue()->characters.at(0));
    auto* anim = skin->GetComponent<AnimationController>();
    anim->SetTrigger("Start");
    Frames(5);
    anim->SetBool("Collision", true);
    anim->SetTrigger("hit");
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "HitCollision");
    RunFor(1.2);
    EXPECT_EQ(anim->CurrentState(), "Run");
    EXPECT_EQ(log.Count("answers the event 'RunAgain'"), 1) << "the clip calls RunAgain (no holder in this test)";
}

/// One way content breaks a skin: what is changed in a copy of the real files, and the error that names it.
struct SkinFault {
    const char* what;
    void (*spoil)(const std::function<Engine::Json(const std::string&)>& read,
                  const std::function<void(const std::string&, const Engine::Json&)>& write, Engine::Json& skin);
    const char* error;
};

/// A content root with the real characters and three skins: a good one, one broken as the parameter says, and a
/// good one after it, which the catalogue must not reach.
class BrokenCharacters : public Characters, public ::testing::WithParamInterface<SkinFault> {
public:
    BrokenCharacters() : Characters(Make(GetParam())) {}
    ~BrokenCharacters() override { std::filesystem::remove_all(Root()); }

    static std::filesystem::path Root() {
        return std::filesystem::temp_directory_path() / ("hd-broken-characters-" + std::to_string(::getpid()));
    }

private:
    static Engine::Json Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return Engine::Json::parse(in);
    }
    static void Write(const std::filesystem::path& file, const Engine::Json& doc) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << doc.dump();
    }
    static std::string Make(const SkinFault& fault) {
        namespace fs = std::filesystem;
        const fs::path root = Root(), real = CONTENT;
        fs::remove_all(root);
        for (const char* folder : {"Characters", "Sprites/Portraits", "Materials", "Hero"}) {
            fs::create_directories(root / folder);
            fs::copy(real / folder, root / folder, fs::copy_options::recursive);
        }
        const Engine::Json good = Read(real / "Skins/Skin0.json");
        Write(root / "Skins/Skin0.json", good);
        Engine::Json broken = good;
        broken["object"]["name"] = "Skin1";
        fault.spoil(
            [&](const std::string& resource) { return Read(real / (resource + ".json")); },
            [&](const std::string& resource, const Engine::Json& doc) { Write(root / (resource + ".json"), doc); },
            broken);
        Write(root / "Skins/Skin1.json", broken);
        Write(root / "Skins/Skin2.json", good);
        return root.string();
    }
};

Engine::Json& Component(Engine::Json& skin, const char* type) {
    for (Engine::Json& c : skin["object"]["components"])
        if (c["type"] == type)
            return c;
    throw std::runtime_error(std::string("the skin has no ") + type);
}

const SkinFault SKIN_FAULTS[] = {
    {"a mesh naming a bone the rig lacks",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         mesh["bones"][4]["name"] = "mixamorig:Tail";
         write("Characters/Meshes/Tailed", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Tailed";
     },
     "Skins/Skin1.json: the skin is refused: Characters/Meshes/Tailed.json: /bones/4/name: no bone "
     "'mixamorig:Tail' under 'Skin1'"},
    {"a clip animating a bone the rig lacks",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json clip = read("Characters/Clips/Idle");
         clip["curves"][2]["path"] = "Rig/mixamorig:Hips/mixamorig:Tail";
         write("Characters/Clips/TailWag", clip);
         Engine::Json graph = read("Characters/Graphs/Hero");
         graph["states"][0]["clip"] = "Characters/Clips/TailWag";
         write("Characters/Graphs/TailWag", graph);
         Component(skin, "AnimationController")["fields"]["graph"] = "Characters/Graphs/TailWag";
     },
     "Skins/Skin1.json: the skin is refused: Characters/Clips/TailWag.json: /curves/2/path: no object "
     "'Rig/mixamorig:Hips/mixamorig:Tail' under 'Skin1'"},
    {"a bone index out of range",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         mesh["boneIndices"][7] = 99;
         write("Characters/Meshes/Bad", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Bad";
     },
     "Characters/Meshes/Bad.json: /boneIndices/7"},
    {"weights that do not sum to one",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json mesh = read("Characters/Meshes/Runner");
         for (int k = 0; k < 4; ++k)
             mesh["boneWeights"][k] = mesh["boneWeights"][k].get<double>() * 2;
         write("Characters/Meshes/Heavy", mesh);
         Component(skin, "SkinnedMeshRenderer")["fields"]["mesh"] = "Characters/Meshes/Heavy";
     },
     "Characters/Meshes/Heavy.json: /boneWeights"},
    {"a graph naming a parameter it does not have",
     [](auto read, auto write, Engine::Json& skin) {
         Engine::Json graph = read("Characters/Graphs/Hero");
         graph["transitions"][0]["conditions"][0]["parameter"] = "Jump";
         write("Characters/Graphs/Jumpy", graph);
         Component(skin, "AnimationController")["fields"]["graph"] = "Characters/Graphs/Jumpy";
     },
     "Characters/Graphs/Jumpy.json: /transitions/0/conditions/0/parameter: no parameter 'Jump'"},
};

TEST_P(BrokenCharacters, IsReportedByFileAndLocationAndEndsTheSeriesAfterTheSkinsBeforeIt) {
    const auto& characters = Catalogue()->characters;
    ASSERT_EQ(characters.size(), 1u) << "the broken skin ends the series; the good one after it is not reached";
    std::string errors;
    HasErrors(log, errors);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, GetParam().error), 1) << errors;
    const int before = log.Count(Engine::LogLevel::Error, "");
    Wear(*characters[0]);
    Frames(2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), before) << "the skin that loaded is whole";
}

std::string FaultName(const ::testing::TestParamInfo<SkinFault>& fault) {
    std::string name;
    for (const char* c = fault.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Content, BrokenCharacters, ::testing::ValuesIn(SKIN_FAULTS), FaultName);

} // namespace
