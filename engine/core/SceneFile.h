#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>

namespace Engine {

/// A loaded template: an object tree kept in a scene of its own that never runs, copied into the live scene with
/// Scene::Instantiate(*Root(), parent, position, rotation).
class TemplateAsset : public Asset {
public:
    static constexpr const char* KIND = "template";
    const char* Kind() const override { return KIND; }
    TemplateAsset();
    ~TemplateAsset() override;

    /// The template's top object; never null for a loaded template.
    SceneObject* Root() const { return _root; }
    Scene& Prototypes() { return *_scene; }

private:
    friend std::shared_ptr<TemplateAsset> LoadTemplateDocument(const Json&, const std::string&, AssetSource*,
                                                               std::string&);
    std::unique_ptr<Scene> _scene;
    SceneObject* _root = nullptr;
};

/// Scene and template files (JSON):
///   scene:    {"objects": [OBJECT, ...]}            template: {"object": OBJECT}
///   OBJECT:   {"name": "Hero", "id": 3, "tag": "Untagged", "layer": 0, "active": true, "persistent": false,
///              "position": [x, y, z], "rotation": [ex, ey, ez] (Euler degrees), "scale": [x, y, z],
///              "components": [{"type": "Player", "id": 4, "enabled": true, "fields": {"speed": 2.5, ...}}],
///              "children": [OBJECT, ...]}
///   or an instance of another template, with the object keys above overriding its root's and
///             {"template": "Levels/Level1", "overrides": [{"path": "Child/Sub", "component": "Map",
///              "enabled": false, "fields": {...}}]} (each override has fields, enabled or both)
///   References to objects and components of the same file are {"ref": id}; assets are resource paths
///   ("Skins/Skin0"). Every key but "name" is optional.
/// Loading is all or nothing: on any error (unknown type or field, a value of the wrong kind, a dangling
/// reference, a missing asset) nothing is added and `error` reads "FILE: /json/pointer: what is wrong".

/// Adds the objects of a scene document to `scene` as top-level objects; their creation hooks run once all are in
/// place, lower execution order first. With `replace`, every non-persistent top-level object is destroyed first.
bool LoadSceneDocument(Scene& scene, const Json& doc, const std::string& file, AssetSource* assets, bool replace,
                       std::string& error);
/// Reads the scene file at `path` and loads it as LoadSceneDocument does.
bool LoadSceneFile(Scene& scene, const std::string& path, AssetSource* assets, bool replace, std::string& error);
/// Builds a template from its document; nullptr and `error` on failure.
std::shared_ptr<TemplateAsset> LoadTemplateDocument(const Json& doc, const std::string& file, AssetSource* assets,
                                                    std::string& error);

/// Registers the loader of templates (RegisterCoreTypes calls it).
void RegisterTemplateLoader();

} // namespace Engine
