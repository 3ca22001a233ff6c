/*
 * Loads scene files from the test data folder and checks the objects they build, or the error they
 * give when they are wrong. The fixture passes its own asset source to the loader, so templates
 * named in a scene are read from the same folder and cached for the length of one test. Failures
 * reach a test by two routes: problems in the scene file fill the fixture's error string, while a
 * template that fails to load is written to the log and the scene file reports it as absent.
 */
#include "engine/core/SceneFile.h"

#include "Probes.h"

#include <filesystem>
#include <map>

using namespace CoreTest;
using Engine::SceneObject;

// Two classes of one short name, as a game class named like an engine type would be.
namespace Hall {
class Lamp : public Engine::Behaviour {
    ENGINE_COMPONENT(Lamp, Engine::Behaviour)
};
ENGINE_REGISTER(Lamp) {}
} // namespace Hall
namespace Street {
class Lamp : public Engine::Behaviour {
    ENGINE_COMPONENT(Lamp, Engine::Behaviour)
};
ENGINE_REGISTER(Lamp) {}
} // namespace Street

namespace {

/// Loads templates from the test data folder through the registered template loader.
class DataFolder final : public Engine::AssetSource {
public:
    // Maps a path such as "Templates/Self" to Templates/Self.json under the data folder. The
    // result is null for an unregistered kind, an absent file or a failed load, and the latter
    // alone logs an error.
    std::shared_ptr<Engine::Asset> LoadAsset(std::string_view kind, std::string_view path) override {
        const Engine::AssetLoader* loader = Engine::FindAssetLoader(kind);
        const std::string file = std::string(HD_TEST_DATA) + "/" + std::string(path) + ".json";
        if (!loader || !std::filesystem::exists(file))
            return nullptr;
        // The kind is part of the key, so two kinds of asset with the same path do not share an
        // entry.
        const std::string key = std::string(kind) + ":" + std::string(path);
        if (auto it = _cache.find(key); it != _cache.end())
            return it->second;
        std::string error;
        // The loader receives this source too, so templates nested in a template come through the
        // same cache. The entry is stored only after loading succeeds, so a request for the same
        // path during the load finds nothing cached.
        auto asset = loader->load(file, *this, error);
        if (!asset) {
            // The caller gets only null, so the loader's reason would be lost if it were not
            // logged here.
            Engine::Log::Error(error);
            return nullptr;
        }
        asset->SetPath(std::string(path));
        return _cache[key] = asset;
    }

private:
    std::map<std::string, std::shared_ptr<Engine::Asset>> _cache;
};

class SceneFiles : public CoreFixture {
public:
    // The comma expression registers both lamps while the fixture is being constructed, after the
    // base fixture has registered the probes and before any test loads a file that names them.
    bool namesRegistered = (Engine::RegisterTypes<Hall::Lamp, Street::Lamp>(), true);
    DataFolder assets;
    std::string error;
    // With replace false the file's objects are added to the scene; with true they take the place
    // of what is there, except persistent objects. On failure the reason is left in error.
    bool Load(const std::string& name, bool replace = false) {
        return Engine::LoadSceneFile(scene, std::string(HD_TEST_DATA) + "/" + name, &assets, replace, error);
    }
};

TEST_F(SceneFiles, LoadsObjectsReferencesTemplatesAndOverrides) {
    ASSERT_TRUE(Load("scene.json")) << error;
    ASSERT_EQ(scene.Roots().size(), 2u);
    SceneObject* game = scene.Find("Game");
    SceneObject* menu = scene.Find("Game/Menu");
    ASSERT_TRUE(game && menu);
    EXPECT_NEAR(game->LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_EQ(menu->Tag(), "Finish");
    EXPECT_EQ(menu->Layer(), 8);

    auto* probe = game->GetComponent<Probe>();
    auto* late = menu->GetComponent<LateProbe>();
    ASSERT_TRUE(probe && late);
    EXPECT_EQ(probe->target.Get(), menu);
    // The handle is declared for Probe but the component is a LateProbe, so a reference accepts a
    // derived type.
    EXPECT_EQ(probe->peer.Get(), late);
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[0].Get(), menu);
    // An empty reference in a list keeps its slot, which is why the size above is 2 and not 1.
    EXPECT_FALSE(probe->targets[1]);
    EXPECT_FALSE(late->Enabled());
    // The same reason keeps the menu's probe out of the list of create calls at the end of this
    // test.
    EXPECT_FALSE(late->IsCreated()) << "its object is inactive";

    SceneObject* course = scene.Find("Game/Course");
    ASSERT_NE(course, nullptr) << "an instance takes the name given in the file";
    SceneObject* mover = course->FindChild("Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->GetComponent<Quiet>()->speed, 9) << "override applied";
    EXPECT_FALSE(mover->GetComponent<Quiet>()->Enabled()) << "an override may switch a behaviour off";
    EXPECT_EQ(mover->LocalScale(), (Engine::Vec3{2, 2, 2}));
    EXPECT_EQ(course->GetComponent<EarlyProbe>()->target.Get(), mover) << "references inside the template remap";
    EXPECT_EQ(scene.Find("Hub")->GetComponent<Quiet>()->speed, 3);

    // Creation ran once everything was in place, lower order first.
    EXPECT_EQ(Only(".create"), (std::vector<std::string>{"Course.create", "Game.create"}));
}

TEST_F(SceneFiles, ReplacingKeepsPersistentObjects) {
    ASSERT_TRUE(Load("scene.json")) << error;
    ASSERT_TRUE(Load("scene.json", true)) << error;
    std::vector<std::string> names;
    for (SceneObject* r : scene.Roots())
        names.push_back(r->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hub", "Hub", "Game"}))
        << "the persistent hub of the first load survives; the second load brings its own";
}

// One broken file and the parts its error must contain: the file name, the place in the JSON and
// the reason.
struct ErrorCase {
    const char* file;
    // Path of keys and array indices from the document's root; empty when the text cannot be
    // parsed and there is no place to name.
    const char* location;
    const char* message;
};

class SceneFileErrors : public SceneFiles, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneFileErrors, NameTheFileAndLocationAndLeaveNothingBuilt) {
    const ErrorCase& c = GetParam();
    // Gives the failed load something to lose: with replace on, clearing the scene before the file
    // is known to be good would remove this object.
    scene.CreateObject("Existing");
    const size_t before = scene.ObjectCount();
    EXPECT_FALSE(Load(std::string("errors/") + c.file, true));
    // For bad_layer.json this looks for "errors/bad_layer.json: /objects/0/layer".
    EXPECT_NE(error.find(std::string("errors/") + c.file + ": " + c.location), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Counts every object, so a leftover child would be noticed as well as a leftover root.
    EXPECT_EQ(scene.ObjectCount(), before);
    ASSERT_EQ(scene.Roots().size(), 1u) << "a failed replace keeps the old scene";
    EXPECT_EQ(scene.Roots()[0]->Name(), "Existing");
}

const ErrorCase ERROR_CASES[] = {
    {"unknown_type.json", "/objects/1/components/1/type", "unknown component type 'NoSuchThing'"},
    {"unknown_field.json", "/objects/0/components/0/fields/sped", "unknown field 'sped' of CoreTest::Quiet"},
    {"wrong_kind.json", "/objects/0/components/0/fields/count", "expected an integer"},
    {"dangling_ref.json", "/objects/0/components/0/fields/target", "dangling reference"},
    {"ref_wrong_type.json", "/objects/0/components/0/fields/peer", "does not name a component"},
    {"missing_template.json", "/objects/0/children/0/template", "there is no template 'Templates/Nowhere'"},
    {"self_template.json", "/objects/0/template", "there is no template 'Templates/Self'"},
    {"bad_layer.json", "/objects/0/layer", "0..31"},
    {"unknown_key.json", "/objects/0/colour", "unknown key 'colour'"},
    {"duplicate_id.json", "/objects/1/id", "used twice"},
    {"not_json.json", "", "not valid JSON"},
    {"ambiguous_type.json", "/objects/0/components/1/type",
     "ambiguous component type 'Lamp': write one of Hall::Lamp, Street::Lamp"},
};

INSTANTIATE_TEST_SUITE_P(Core, SceneFileErrors, ::testing::ValuesIn(ERROR_CASES),
                         [](const ::testing::TestParamInfo<ErrorCase>& p) {
                             std::string n = p.param.file;
                             // A dot is not allowed in a test name, so "bad_layer.json" becomes
                             // "bad_layer".
                             return n.substr(0, n.find('.'));
                         });

TEST_F(SceneFiles, ATemplateThatContainsItselfIsRefusedWithItsOwnError) {
    EXPECT_FALSE(Load("errors/self_template.json"));
    // The scene's own error only says that there is no such template; the real cause is in the
    // log, put there by DataFolder, and must appear once.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "the template contains an instance of itself"), 1);
}

} // namespace

namespace {

TEST_F(SceneFiles, TypesAreNamedShortWhereUniqueAndQualifiedWhereNot) {
    ASSERT_TRUE(Load("qualified_names.json")) << error;
    const SceneObject* a = scene.Find("A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->GetComponent<Quiet>());
    EXPECT_TRUE(a->GetComponent<Hall::Lamp>());
    EXPECT_TRUE(a->GetComponent<Street::Lamp>());
    // Two registered types share the short name, so only the qualified name tells them apart; a
    // file that writes plain "Lamp" is refused as ambiguous in the error cases above.
    EXPECT_EQ(Street::Lamp::StaticType().Name(), "Street::Lamp");
    EXPECT_EQ(Street::Lamp::StaticType().ShortName(), "Lamp");
}

} // namespace
