/*
 * Checks loading of content by kind and extensionless path, with a new temporary folder for each
 * test. A registered loader turns the matching file into an asset or gives an error that ends up
 * in the captured log. The tests write files first, then load or list them, and check the number
 * of log lines along with the result, so silence is asserted too. A small asset kind defined here
 * lets one file load another through the same source.
 */
#include "engine/platform/Resources.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/platform/Sprite.h"
#include "engine/platform/TextAsset.h"

#include <gtest/gtest.h>

using Engine::LogLevel;
using Engine::Resources;
using Engine::TextAsset;

namespace {

/// An asset that names another of its kind in its file, to show what happens when files refer in a circle.
struct Link : Engine::Asset {
    // One string is the registered key, the answer of Kind() and the kind LoadLink asks for, so
    // the three cannot drift apart.
    static constexpr const char* KIND = "test-link";
    const char* Kind() const override { return KIND; }
    // Owning, so a loaded link keeps its target alive; two links that owned each other would never
    // be freed.
    std::shared_ptr<Engine::Asset> next;
};

// The whole file content is taken as the target's path, so a trailing newline would become part of
// it. The nested LoadAsset runs before this link is finished, which is how a circle comes back to
// a path still being loaded. A failed target fails this link too.
std::shared_ptr<Engine::Asset> LoadLink(const std::string& file, Engine::AssetSource& source, std::string& error) {
    auto link = std::make_shared<Link>();
    const std::string target = TestSupport::ReadAll(file);
    link->next = source.LoadAsset(Link::KIND, target);
    if (!link->next) {
        error = file + ": cannot load " + target;
        return nullptr;
    }
    return link;
}

ENGINE_ASSET_LOADERS(RegisterLinkLoader, Engine::AssetLoader{Link::KIND, {".link"}, &LoadLink})

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, so within one process both registrations are repeated and
        // have to tolerate that.
        Engine::RegisterPlatformTypes();
        RegisterLinkLoader();
    }

    void Copy(const char* fixture, const std::string& to) {
        content.Write(to, TestSupport::ReadAll(std::filesystem::path(HD_TEST_DATA) / fixture));
    }

    Engine::LogCapture log;
    // Must stay above `resources`: members are built in this order, and the second is built from
    // this one's path.
    TestSupport::TempFolder content;
    Resources resources{content.path};
};

TEST_F(ResourcesTest, ListsTheItemsOfAKindInAFolderByName) {
    content.Write("Texts/b.json", "b");
    content.Write("Texts/B.txt", "B");
    content.Write("Texts/a10.json", "a10");
    content.Write("Texts/a2.txt", "a2 as text");
    content.Write("Texts/a2.json", "a2 as json");
    content.Write("Texts/picture.png", "not a text");
    content.Write("Texts/.json", "no name");
    content.Write("Texts/Inner/c.json", "in a subfolder");

    // Names are in byte order: "B" precedes "a10", which precedes "a2" because '1' is less than
    // '2'. "a2" appears once despite its two files, and the .png, the file without a stem and the
    // subfolder's file are left out.
    const std::vector<std::string> names{"B", "a10", "a2", "b"};
    EXPECT_EQ(resources.ListNames(TextAsset::KIND, "Texts"), names);
    const auto texts = resources.List<TextAsset>("Texts/");
    ASSERT_EQ(texts.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(texts[i]->Path(), "Texts/" + names[i]);
    // A name with files of several extensions is the loader's first extension.
    EXPECT_EQ(texts[2]->text, "a2 as json");

    EXPECT_TRUE(resources.List<TextAsset>("Nowhere").empty());
    EXPECT_EQ(resources.ListNames(TextAsset::KIND, ""), std::vector<std::string>{});
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ResourcesTest, AMissingItemIsNoneAndABrokenOneAnError) {
    content.Write("Sprites/Broken.png", "garbage, not a PNG");
    // The length is passed because the text contains zero bytes; without it the string would end
    // at the first one.
    const auto broken = content.Write("Sounds/Float.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x03\0\x01\0"
                                                                      "\x40\x1f\0\0\0\x7d\0\0\x04\0\x20\0data\0\0\0\0",
                                                                      44));
    EXPECT_EQ(resources.Load<TextAsset>("Texts/Missing"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("I18nBase/"), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);

    EXPECT_EQ(resources.Load<Engine::Texture>("Sprites/Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, (content.path / "Sprites/Broken.png").string()), 1);
    EXPECT_EQ(resources.Load<Engine::AudioClip>("Sounds/Float"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, broken.string() + ": unsupported encoding (format 3"), 1);
    // The folder listing leaves the broken item out after logging it.
    EXPECT_TRUE(resources.List<Engine::Sprite>("Sprites").empty());
    // One line was already there from the texture load; the listing tries the file again and adds
    // the second.
    EXPECT_EQ(log.Count(LogLevel::Error, "Sprites/Broken"), 2);
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRootAndKindsWithoutALoader) {
    content.Write("Inside.json", "{}");
    struct Case {
        const char* path;
        bool valid;
    };
    const Case cases[] = {{"Skins/Skin0", true},  {"Skin0", true}, {"../Inside", false}, {"Skins/../../x", false},
                          {"/etc/passwd", false}, {"a//b", false}, {"./Inside", false},  {"a\\b", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Resources::IsValidPath(c.path), c.valid) << c.path;

    // This path leads back to the existing Inside.json, so the refusal comes from the ".." and not
    // from a missing file.
    EXPECT_EQ(resources.Load<TextAsset>("../" + content.path.filename().string() + "/Inside"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "invalid resource path"), 1);
    EXPECT_EQ(resources.LoadAsset("no-such-kind", "Inside"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no loader for the asset kind 'no-such-kind'"), 1);
}

TEST_F(ResourcesTest, AnAssetIsSharedWhileHeldAndFreedWhenNothingRefersToIt) {
    const auto file = content.Write("I18n/EN.json", R"({"Play":"Play"})");
    auto first = resources.Load<TextAsset>("I18n/EN");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Path(), "I18n/EN");
    EXPECT_EQ(first->Kind(), std::string("text"));
    content.Write("I18n/EN.json", R"({"Play":"Go"})");
    // The file has changed on disk, yet the held asset comes back as the same pointer.
    EXPECT_EQ(resources.Load<TextAsset>("I18n/EN"), first);
    EXPECT_EQ(resources.LoadedCount(), 1);

    std::weak_ptr<TextAsset> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(resources.LoadedCount(), 0);
    // The asset is already freed, but the first call still reports one entry to drop and the
    // second none.
    EXPECT_EQ(resources.ReleaseUnused(), 1);
    EXPECT_EQ(resources.ReleaseUnused(), 0);
    EXPECT_EQ(resources.Load<TextAsset>("I18n/EN")->text, R"({"Play":"Go"})");
}

TEST_F(ResourcesTest, DecodesImagesAndSoundsThroughTheirKinds) {
    Copy("Pixels.png", "Sprites/I18n/FR.png");
    Copy("Tone.ogg", "Sounds/Effects/Tone.ogg");
    content.Write("Sounds/Effects/Click.wav", std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                                          "\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\x04\0\0\0"
                                                          "\x80\xff\x00\x80",
                                                          48));

    const auto texture = resources.Load<Engine::Texture>("Sprites/I18n/FR");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    // Rows top to bottom: red, green, then blue and half-transparent white.
    const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(texture->pixels, pixels);

    const auto sprite = resources.Load<Engine::Sprite>("Sprites/I18n/FR");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->pixels, pixels);
    EXPECT_EQ(sprite->width, 2);
    EXPECT_EQ(sprite->height, 2);

    const auto clips = resources.List<Engine::AudioClip>("Sounds/Effects");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "Click");
    // The values follow (byte - 128) * 256: 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(clips[0]->samples, (std::vector<int16_t>{0, 32512, -32768, 0}));
    EXPECT_EQ(clips[1]->Name(), "Tone");
    EXPECT_EQ(clips[1]->channels, 2);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(ResourcesTest, FilesThatReferToEachOtherInACircleFailInsteadOfRecursing) {
    content.Write("Loop/A.link", "Loop/B");
    content.Write("Loop/B.link", "Loop/A");
    // Loading A asks for B, which asks for A again. That inner request is refused, so B fails and
    // then A, and nothing stays loaded.
    EXPECT_EQ(resources.LoadAsset(Link::KIND, "Loop/A"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "A.link refers to itself"), 1);
    EXPECT_EQ(resources.LoadedCount(), 0);
}

} // namespace
