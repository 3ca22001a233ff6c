#pragma once

#include "engine/core/Json.h"

#include <string>

namespace TestSupport {

/// The least scene a run needs, as a scene document: the progress store, the catalogue listing `course` (none when
/// empty), and the game with its in-game screen and time gauge. Tests and benchmarks load it instead of the main
/// scene, so that a run has no other screen or service in the way.
inline Engine::Json RunSceneDocument(const std::string& course) {
    Engine::Json doc = Engine::Json::parse(R"({"objects": [
      {"name": "DataManager", "components": [{"type": "DataManager"}]},
      {"name": "ResourcesManager", "components": [{"type": "ResourcesManager", "fields": {"maps3Upgrade": []}}]},
      {"name": "Game", "components": [{"type": "Game", "fields": {"menuGame": {"ref": "menu"}}}],
       "children": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}],
         "children": [{"name": "MenuGame", "components": [{"type": "UiRect"},
             {"type": "MenuGame", "id": "menu", "fields": {"sliderTime": {"ref": "time"}, "Gauge": {"ref": "gauge"}}}],
           "children": [{"name": "Time", "id": "time", "active": false,
                         "components": [{"type": "UiRect"}, {"type": "Slider", "id": "gauge"}, {"type": "EventTrigger"}]}]}]}]}
    ]})");
    if (!course.empty())
        doc["objects"][1]["components"][0]["fields"]["maps3Upgrade"].push_back(course);
    return doc;
}

} // namespace TestSupport
