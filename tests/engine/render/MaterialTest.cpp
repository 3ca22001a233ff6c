/*
 * Checks how materials are read from JSON, how their named properties behave, and that bad files
 * give an error naming the file and the fault. Most tests parse a literal and pass it to
 * Material::FromJson, with an in-memory asset source where a texture has to be resolved. The last
 * test goes through the registered loaders instead, with real files in the temporary folder, and
 * covers meshes too. A failed load returns null and puts its reason in the error string.
 */
#include "engine/render/Material.h"

#include "RenderFixture.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The texture is registered under its kind and path before parsing, since FromJson resolves the
// name at once through the asset source.
TEST(Material, FileSetsEveryKeyAndResolvesItsTexture) {
    RenderTest::MemoryAssets assets;
    auto texture = std::make_shared<Texture>();
    assets.Add(Texture::KIND, "Textures/Sky", texture);
    const Json doc = Json::parse(R"({"shader": "sky", "blend": "additive", "doubleSided": true,
        "color": [1, 0.5, 0], "texture": "Textures/Sky", "textureScale": [2, 3], "textureOffset": [0.5, 0],
        "colors": {"_TintColor": [0.5, 0.5, 0.5, 1]}, "floats": {"_Rotation": 30}})");
    std::string error;
    auto m = Material::FromJson(doc, "Materials/Sky.json", &assets, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, Material::Shader::Sky);
    EXPECT_EQ(m->blend, Material::Blend::Additive);
    EXPECT_TRUE(m->doubleSided);
    // The file gives three numbers, and the missing alpha becomes 1.
    EXPECT_EQ(m->color, Color(1, 0.5f, 0, 1));
    // Compares pointers: the material must share the very texture the source holds, not a copy of
    // it.
    EXPECT_EQ(m->texture, texture);
    EXPECT_EQ(m->textureScale, Vec2(2, 3));
    EXPECT_EQ(m->GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Rotation"), 30);
}

// A property that was not set yields the caller's fallback, and a second set replaces the first
// value, here 15 by 45.
TEST(Material, NamedPropertiesWithFallbacksAndTheMainColourAlias) {
    Material m;
    EXPECT_FALSE(m.HasColor("_TintColor"));
    EXPECT_EQ(m.GetColor("_TintColor", Color::Black()), Color::Black());
    EXPECT_FLOAT_EQ(m.GetFloat("_Rotation", 7), 7);
    m.SetColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 1));
    m.SetFloat("_Rotation", 15);
    m.SetFloat("_Rotation", 45);
    // "_Color" is another name for the `color` field: setting it writes the field, and reading it
    // gives the field back.
    m.SetColor("_Color", Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_TintColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Rotation"), 45);
    EXPECT_EQ(m.color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_Color"), m.color);

    // A clone changes apart from its original.
    auto copy = m.Clone();
    // Changing the clone must leave the original's tint alone, while values set before cloning,
    // such as the rotation of 45, are carried over.
    copy->SetColor("_TintColor", Color::White());
    EXPECT_EQ(m.GetColor("_TintColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(copy->GetFloat("_Rotation"), 45);
}

// With no "blend" key the shader decides, and a particle material comes out alpha blended. The
// asset source may be null here because the file names no texture.
TEST(Material, ParticleShaderBlendsUnlessTold) {
    std::string error;
    auto m = Material::FromJson(Json::parse(R"({"shader": "particle"})"), "Materials/Dust.json", nullptr, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->blend, Material::Blend::Alpha);
}

TEST(Material, BadFilesNameTheFileAndTheFault) {
    // `fault` is a part of the expected message, so the wording around it can change without
    // breaking the case.
    struct Case {
        const char* json;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"shader": "toon"})", "\"shader\" must be one of lit, unlit, sky, particle"},
        {R"({"blend": 2})", "\"blend\" must be one of"},
        {R"({"color": [1, 0]})", "\"color\" must be [r, g, b] or [r, g, b, a]"},
        {R"({"colors": {"_TintColor": "red"}})", "colour \"_TintColor\""},
        {R"({"floats": {"_Rotation": "fast"}})", "float \"_Rotation\" must be a number"},
        {R"({"texture": "Textures/Missing"})", "the texture \"Textures/Missing\" cannot be found"},
        {R"({"shininess": 3})", "unknown key \"shininess\""},
    };
    // Left empty, so that the case with "Textures/Missing" fails on the lookup and not on the form
    // of its value.
    RenderTest::MemoryAssets assets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(Material::FromJson(Json::parse(c.json), "Materials/Bad.json", &assets, error));
        // Whoever gets the message may be loading many files, so the path has to be in it along
        // with the fault.
        EXPECT_NE(error.find("Materials/Bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

} // namespace

namespace {

// Content files reach the two kinds through their registered loaders.
TEST(Material, MaterialAndMeshFilesLoadThroughTheirKinds) {
    const std::string dir = ::testing::TempDir();
    {
        // Each stream is a temporary, closed at the end of its own statement, so the content is on
        // disk before a loader opens the file.
        std::ofstream(dir + "render_red.json") << R"({"shader": "unlit", "color": [1, 0, 0]})";
        std::ofstream(dir + "render_pillar.json") << R"({"primitive": "cylinder", "radius": 0.25})";
        std::ofstream(dir + "render_broken.json") << "{ not json";
    }
    RenderTest::MemoryAssets assets;
    const AssetLoader* materials = FindAssetLoader(Material::KIND);
    const AssetLoader* meshes = FindAssetLoader(Mesh::KIND);
    // Both lookups are checked before use, as the lines below go through the two pointers.
    ASSERT_TRUE(materials && meshes);
    EXPECT_EQ(materials->extensions, std::vector<std::string>{".json"});
    std::string error;
    // A loader returns the general asset type. The cast gives null for a failed load and for an
    // asset of another type, and the assertion catches both.
    auto red = std::dynamic_pointer_cast<Material>(materials->load(dir + "render_red.json", assets, error));
    ASSERT_TRUE(red) << error;
    EXPECT_EQ(red->shader, Material::Shader::Unlit);
    auto pillar = std::dynamic_pointer_cast<Mesh>(meshes->load(dir + "render_pillar.json", assets, error));
    ASSERT_TRUE(pillar) << error;
    // The file sets the radius and leaves the height at its default, whose half is 1, so the
    // farthest rim point is sqrt(0.0625 + 1), about 1.031, from the centre.
    EXPECT_NEAR(pillar->BoundsRadius(), std::sqrt(0.25f * 0.25f + 1.0f), 1e-4f);

    EXPECT_FALSE(materials->load(dir + "render_broken.json", assets, error));
    // rfind from position 0 matches at the very start alone, which makes this a prefix test. The
    // JSON parser's own words after the bracket stay open.
    EXPECT_EQ(error.rfind(dir + "render_broken.json: not valid JSON (", 0), 0u) << error;
    EXPECT_FALSE(meshes->load(dir + "render_missing.json", assets, error));
    EXPECT_EQ(error, dir + "render_missing.json: cannot be opened");
    for (const char* f : {"render_red.json", "render_pillar.json", "render_broken.json"})
        std::remove((dir + f).c_str());
}

} // namespace
