/*
 * Registers the game's types once, then reads the .cpp files under four source folders line by
 * line and compares the macros found there with what the running program knows. A component name
 * is resolved on the spot, while loader function names are gathered in a set and checked after the
 * walk, because the call may stand in a file read later than the macro. A fixed list of asset
 * kinds is asked for its loaders at the end, without going through the sources.
 */
#include "game/GameTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ControllerGraph.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/Sprite.h"
#include "engine/platform/TextAsset.h"
#include "engine/platform/Texture.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "framework/core/ZOConfig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

/// The first argument of `macro` when `line` starts with it ("ENGINE_REGISTER(Player) {" gives "Player").
std::string MacroArgument(const std::string& line, const std::string& macro) {
    // Position 0 lets rfind match at the very start of the line alone, so an indented or quoted
    // use of the macro yields an empty name.
    if (line.rfind(macro, 0) != 0)
        return {};
    const size_t end = line.find_first_of(",)", macro.size());
    return end == std::string::npos ? std::string() : line.substr(macro.size(), end - macro.size());
}

// Nothing registers itself at start-up any more, so a class or loader left out of its folder's registration
// function would be missing from every scene file. Read the sources to know what must be there.
TEST(GameTypes, RegisterEveryComponentTypeAndAssetLoaderOfTheSources) {
    Korvel::RegisterGameTypes();
    std::set<std::string> loaderFunctions;
    std::string allSources;
    int components = 0;
    for (const char* folder : {"engine", "foundation", "framework", "game"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(HD_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // str() copies the buffer without moving the read position, so the getline loop still
            // gets the whole file.
            allSources += text.str();
            std::string line;
            while (std::getline(text, line)) {
                if (const std::string name = MacroArgument(line, "ENGINE_REGISTER("); !name.empty()) {
                    ++components;
                    std::string error;
                    // An ambiguous name passes: it can't be resolved to one type, but it is known.
                    EXPECT_TRUE(Engine::TypeInfo::Resolve(name, error) || error.find("ambiguous") == 0)
                        << entry.path().string() << ": " << name << " is not registered (" << error << ")";
                } else if (const std::string function = MacroArgument(line, "ENGINE_ASSET_LOADERS(");
                           !function.empty()) {
                    loaderFunctions.insert(function);
                }
            }
        }
    }
    // Guards the test itself: a walk that matched no macros would otherwise pass with nothing
    // checked.
    EXPECT_GT(components, 40);
    for (const std::string& function : loaderFunctions)
        EXPECT_NE(allSources.find("    " + function + "();"), std::string::npos)
            << function << " is never called by a registration function";
    for (const char* kind :
         {Engine::TextAsset::KIND, Engine::Texture::KIND, Engine::Sprite::KIND, Engine::AudioClip::KIND,
          Engine::TemplateAsset::KIND, Engine::AnimationClip::KIND, Engine::ControllerGraph::KIND,
          Engine::Material::KIND, Engine::Mesh::KIND, Engine::Font::KIND, Korvel::Tessel::ZOConfig::KIND})
        EXPECT_NE(Engine::FindAssetLoader(kind), nullptr) << kind;
}

} // namespace
