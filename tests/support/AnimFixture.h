#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ControllerGraph.h"
#include "engine/core/Asset.h"
#include "engine/core/Json.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace TestSupport {

/// A clip from inline JSON; fails the test when it does not parse.
inline std::shared_ptr<Engine::AnimationClip> Clip(const std::string& json, const std::string& file = "Test.json") {
    std::string error;
    auto clip = Engine::AnimationClip::Parse(Engine::Json::parse(json), file, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

/// Assets by resource path, for graphs that name clips.
class MapAssets : public Engine::AssetSource {
public:
    std::map<std::string, std::shared_ptr<Engine::Asset>, std::less<>> assets;
    std::shared_ptr<Engine::Asset> LoadAsset(std::string_view kind, std::string_view path) override {
        const auto it = assets.find(path);
        return it != assets.end() && kind == it->second->Kind() ? it->second : nullptr;
    }
};

/// A graph from inline JSON whose clips come from `assets`; fails the test when it does not parse.
inline std::shared_ptr<Engine::ControllerGraph> Graph(const std::string& json, Engine::AssetSource& assets) {
    std::string error;
    auto graph = Engine::ControllerGraph::Parse(Engine::Json::parse(json), "Graph.json", &assets, error);
    EXPECT_TRUE(graph) << error;
    return graph;
}

} // namespace TestSupport
