/*
 * Turns parsed JSON into object trees, for live scenes and for templates alike. Both document
 * loaders drive a Builder in two passes: BuildObject creates detached objects and components,
 * notes their ids and queues their field blocks, then LoadFields fills the fields once every id is
 * known. Errors travel as LoadFailure to the loader, which discards the roots built so far and
 * reports one line of text. Only after both passes succeed are the roots linked into the target
 * scene. Templates can nest, because a "template" key asks the asset source for another template
 * while the outer one is still being built.
 */
#include "engine/core/SceneFile.h"

#include "engine/core/Log.h"

#include <set>
#include <unordered_map>

namespace Engine {
namespace {

/// An error at a JSON location of the file being loaded.
struct LoadFailure {
    // Empty for the document as a whole, which Describe prints as "/".
    std::string pointer;
    std::string message;
};

// Templates being loaded on this thread, so that a template that names itself fails instead of recursing.
thread_local std::set<std::string> templatesInProgress;

// Serves a single document and also acts as the context through which field loaders resolve
// references and assets. Nothing is cleaned up on destruction: the caller must either link Roots()
// or call Discard. The document has to outlive the builder's passes, because queued fields point
// into it.
class Builder final : public FieldLoadContext {
public:
    Builder(Scene& scene, AssetSource* assets) : _scene(scene), _assets(assets) {}

    // Builds every object first and loads the fields afterwards, so that references may point forwards.
    SceneObject* BuildObject(const Json& j, SceneObject* parent, const std::string& at) {
        if (!j.is_object())
            throw LoadFailure{at, "expected an object"};
        static const std::set<std::string, std::less<>> KEYS{
            "name",     "id",    "tag",        "layer",    "active",   "persistent", "position",
            "rotation", "scale", "components", "children", "template", "overrides"};
        // Unknown keys are errors, so a misspelt optional key fails the load instead of being
        // silently ignored.
        for (const auto& [key, value] : j.items())
            if (!KEYS.contains(key))
                throw LoadFailure{JsonPointerMember(at, key), "unknown key '" + key + "'"};

        SceneObject* object = nullptr;
        if (j.contains("template")) {
            object = Instance(j, parent, at);
        } else {
            if (!j.contains("name") || !j["name"].is_string())
                throw LoadFailure{at + "/name", "every object needs a name (a string)"};
            // A child goes straight under its parent, whose tree is itself still detached. Only
            // parentless objects enter _roots, since linking or discarding a root carries its
            // whole tree along.
            object = parent ? _scene.CreateObject(j["name"].get<std::string>(), parent)
                            : _scene.CreateDetached(j["name"].get<std::string>());
            if (!parent)
                _roots.push_back(object);
        }
        // For a template instance the id names the top object of the copy.
        if (j.contains("id"))
            AddId(j["id"], object, at + "/id");
        // Runs after the object or copy exists, so keys written in this file replace the values
        // that came from a template.
        ApplyObjectKeys(*object, j, parent == nullptr, at);

        // On an instance these components are added to the copied ones; changing a copied
        // component takes an override. Children below work the same way.
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array())
                throw LoadFailure{at + "/components", "expected an array"};
            for (size_t i = 0; i < list.size(); ++i)
                BuildComponent(*object, list[i], at + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array())
                throw LoadFailure{at + "/children", "expected an array"};
            for (size_t i = 0; i < list.size(); ++i)
                BuildObject(list[i], object, at + "/children/" + std::to_string(i));
        }
        return object;
    }

    // Call once, after the last BuildObject, or forward references would find no id. Entries run
    // in the order they were queued, so when two overrides set the same field of one component,
    // the later one wins.
    void LoadFields() {
        for (const Pending& p : _pending) {
            for (const auto& [key, value] : p.fields->items()) {
                const FieldInfo* field = p.component->Type().FindField(key);
                const std::string at = JsonPointerMember(p.pointer, key);
                if (!field)
                    throw LoadFailure{at, "unknown field '" + key + "' of " + p.component->Type().Name()};
                // Field loaders and the JSON library throw without knowing where in the file the
                // value stood; the location is added here.
                try {
                    field->load(*p.component, value, *this);
                } catch (const FieldError& e) {
                    throw LoadFailure{at, e.what()};
                } catch (const Json::exception& e) {
                    throw LoadFailure{at, e.what()};
                }
            }
        }
    }

    // The id table and the queue still point at the discarded objects afterwards, so the builder
    // must not be used for further loading.
    void Discard() {
        for (SceneObject* root : _roots)
            _scene.DiscardDetached(root);
        _roots.clear();
    }

    const std::vector<SceneObject*>& Roots() const { return _roots; }

    // Sees only ids of this document. Objects copied from a template bring none along, because the
    // template was read by a Builder of its own. A plain null also throws here, so a caller that
    // accepts null must handle it first.
    Object* ResolveRef(const Json& value) override {
        if (!value.is_object() || value.size() != 1 || !value.contains("ref"))
            throw FieldError("expected a reference {\"ref\": id} or null");
        // Ids are compared as JSON text, so the number 3 and the string "3" are different ids.
        const auto it = _ids.find(value["ref"].dump());
        if (it == _ids.end())
            throw FieldError("dangling reference: no object or component has id " + value["ref"].dump());
        return it->second;
    }

    std::shared_ptr<Asset> ResolveAsset(std::string_view kind, const Json& value) override {
        if (!value.is_string())
            throw FieldError("expected a resource path (a string) or null");
        const std::string path = value.get<std::string>();
        // A missing asset source is an error only once something asks for an asset; documents
        // without assets load without one.
        if (!_assets)
            throw FieldError("no resource folders to load the " + std::string(kind) + " '" + path + "' from");
        auto asset = _assets->LoadAsset(kind, path);
        if (!asset)
            throw FieldError("there is no " + std::string(kind) + " '" + path + "'");
        return asset;
    }

private:
    // A field block waiting for LoadFields. `fields` points into the document and is not a copy,
    // while `pointer` keeps the block's place for error messages.
    struct Pending {
        Component* component;
        const Json* fields;
        std::string pointer;
    };

    SceneObject* Instance(const Json& j, SceneObject* parent, const std::string& at) {
        const Json& path = j["template"];
        if (!path.is_string())
            throw LoadFailure{at + "/template", "expected a template path (a string)"};
        std::shared_ptr<TemplateAsset> tpl;
        try {
            // The cast gives null if the source returned some other class of asset, which the
            // check below reports as not being a template.
            tpl = std::dynamic_pointer_cast<TemplateAsset>(ResolveAsset(TemplateAsset::KIND, path));
        } catch (const FieldError& e) {
            throw LoadFailure{at + "/template", e.what()};
        }
        if (!tpl || !tpl->Root())
            throw LoadFailure{at + "/template", "'" + path.get<std::string>() + "' is not a template"};
        RefRemap remap;
        // Works on a copy, so the shared template stays unchanged for its other instances.
        SceneObject* copy = _scene.CopyDetached(*tpl->Root(), remap);
        if (parent)
            _scene.Link(copy, parent);
        else
            _roots.push_back(copy);

        if (j.contains("overrides")) {
            const Json& list = j["overrides"];
            if (!list.is_array())
                throw LoadFailure{at + "/overrides", "expected an array"};
            // Overrides are resolved before BuildObject adds this entry's own components and
            // children, so their paths reach only what the template supplied.
            for (size_t i = 0; i < list.size(); ++i)
                Override(*copy, list[i], at + "/overrides/" + std::to_string(i));
        }
        return copy;
    }

    // Changes one component inside a fresh copy. Enabled flags take effect at once, but fields are
    // queued, since they may refer to objects further down the file.
    void Override(SceneObject& instance, const Json& o, const std::string& at) {
        const bool hasFields = o.is_object() && o.contains("fields");
        const bool hasEnabled = o.is_object() && o.contains("enabled");
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || (!hasFields && !hasEnabled) ||
            (hasFields && !o["fields"].is_object()))
            throw LoadFailure{at, "expected {\"path\": \"Child/Sub\", \"component\": TYPE, \"fields\": {...}, "
                                  "\"enabled\": BOOL} with fields, enabled or both"};
        for (const auto& [key, value] : o.items())
            if (key != "path" && key != "component" && key != "fields" && key != "enabled")
                throw LoadFailure{JsonPointerMember(at, key), "unknown key '" + key + "'"};
        const std::string path = o.value("path", "");
        // An absent or empty path means the top object of the instance.
        SceneObject* target = path.empty() ? &instance : instance.FindPath(path);
        if (!target)
            throw LoadFailure{at + "/path", "the template has no object '" + path + "'"};
        const std::string typeName = o["component"].get<std::string>();
        std::string error;
        const TypeInfo* type = TypeInfo::Resolve(typeName, error);
        if (!type)
            throw LoadFailure{at + "/component", error};
        Component* component = nullptr;
        for (const auto& c : target->Components())
            if (c->Type().IsA(*type)) {
                component = c.get();
                break;
            }
        if (!component)
            throw LoadFailure{at + "/component", "'" + path + "' has no " + typeName};
        if (hasEnabled) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!o["enabled"].is_boolean() || !behaviour)
                throw LoadFailure{at + "/enabled",
                                  behaviour ? "expected true or false" : "this component has no enabled flag"};
            behaviour->SetEnabled(o["enabled"].get<bool>());
        }
        if (hasFields)
            _pending.push_back({component, &o["fields"], at + "/fields"});
    }

    void ApplyObjectKeys(SceneObject& object, const Json& j, bool topLevel, const std::string& at) {
        try {
            // A plain object got its name when it was created; only an instance still carries the
            // template's name at this point.
            if (j.contains("name") && j.contains("template")) {
                if (!j["name"].is_string())
                    throw FieldError("expected a string");
                object.SetName(j["name"].get<std::string>());
            }
            if (j.contains("tag")) {
                if (!j["tag"].is_string())
                    throw LoadFailure{at + "/tag", "expected a string"};
                object.SetTag(j["tag"].get<std::string>());
            }
            if (j.contains("layer")) {
                const Json& l = j["layer"];
                // Both ends are allowed: 0 and 31 pass, -1 and 32 fail.
                if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
                    throw LoadFailure{at + "/layer", "expected a layer number 0..31"};
                object.SetLayer(l.get<int>());
            }
            if (j.contains("active")) {
                if (!j["active"].is_boolean())
                    throw LoadFailure{at + "/active", "expected true or false"};
                object.SetActive(j["active"].get<bool>());
            }
            if (j.contains("persistent")) {
                if (!j["persistent"].is_boolean())
                    throw LoadFailure{at + "/persistent", "expected true or false"};
                // Scene::ClearNonPersistent looks at the flag on roots only, so on a child it
                // would have no effect there.
                if (!topLevel)
                    throw LoadFailure{at + "/persistent", "only top-level objects can survive scene changes"};
                object.SetPersistent(j["persistent"].get<bool>());
            }
            Vec3 v;
            if (j.contains("position")) {
                FieldCodec<Vec3>::Load(v, j["position"], *this);
                object.SetLocalPosition(v);
            }
            if (j.contains("rotation")) {
                FieldCodec<Vec3>::Load(v, j["rotation"], *this);
                object.SetLocalEulerAngles(v);
            }
            if (j.contains("scale")) {
                FieldCodec<Vec3>::Load(v, j["scale"], *this);
                object.SetLocalScale(v);
            }
        } catch (const FieldError& e) {
            // Vector errors are reported at the object, not the key: a bad position in the first
            // object reads "/objects/0".
            throw LoadFailure{at, e.what()};
        }
    }

    void BuildComponent(SceneObject& object, const Json& c, const std::string& at) {
        if (!c.is_object())
            throw LoadFailure{at, "expected an object"};
        for (const auto& [key, value] : c.items())
            if (key != "type" && key != "id" && key != "enabled" && key != "fields")
                throw LoadFailure{JsonPointerMember(at, key), "unknown key '" + key + "'"};
        if (!c.contains("type") || !c["type"].is_string())
            throw LoadFailure{at + "/type", "every component needs a type (a string)"};
        const std::string typeName = c["type"].get<std::string>();
        std::string error;
        const TypeInfo* type = TypeInfo::Resolve(typeName, error);
        if (!type)
            throw LoadFailure{at + "/type", error};
        // Checked before AddComponent, which needs a type it can create.
        if (type->IsAbstract())
            throw LoadFailure{at + "/type", "'" + typeName + "' cannot be created (abstract)"};
        // Added at once, with its fields still unset, so that its id can be registered for
        // references from anywhere in the file.
        Component* component = object.AddComponent(*type);
        if (c.contains("id"))
            AddId(c["id"], component, at + "/id");
        if (c.contains("enabled")) {
            // Only a Behaviour has an enabled flag, so the key is an error on other components
            // even when its value is a boolean.
            auto* b = dynamic_cast<Behaviour*>(component);
            if (!c["enabled"].is_boolean() || !b)
                throw LoadFailure{at + "/enabled", b ? "expected true or false" : "this component has no enabled flag"};
            b->SetEnabled(c["enabled"].get<bool>());
        }
        if (c.contains("fields")) {
            if (!c["fields"].is_object())
                throw LoadFailure{at + "/fields", "expected an object"};
            _pending.push_back({component, &c["fields"], at + "/fields"});
        }
    }

    void AddId(const Json& id, Object* target, const std::string& at) {
        if (!id.is_number_integer() && !id.is_string())
            throw LoadFailure{at, "an id is a number or a string"};
        // emplace leaves the first entry in place and returns false for a repeated id, which fails
        // the whole load.
        if (!_ids.emplace(id.dump(), target).second)
            throw LoadFailure{at, "the id " + id.dump() + " is used twice"};
    }

    Scene& _scene;
    AssetSource* _assets;
    // Objects and components share this one table, so an object and a component of the same file
    // cannot have the same id.
    std::unordered_map<std::string, Object*> _ids;
    std::vector<Pending> _pending;
    // Kept in document order, which is also the order in which they are handed to Link.
    std::vector<SceneObject*> _roots;
};

std::string Describe(const std::string& file, const LoadFailure& f) {
    // Gives for example "a.json: /objects/0/name: every object needs a name (a string)".
    return file + ": " + (f.pointer.empty() ? "/" : f.pointer) + ": " + f.message;
}

} // namespace

TemplateAsset::TemplateAsset() : _scene(std::make_unique<Scene>(false)) {}
TemplateAsset::~TemplateAsset() = default;

bool LoadSceneDocument(Scene& scene, const Json& doc, const std::string& file, AssetSource* assets, bool replace,
                       std::string& error) {
    Builder builder(scene, assets);
    try {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw LoadFailure{"", "a scene file is {\"objects\": [...]}"};
        for (const auto& [key, value] : doc.items())
            if (key != "objects")
                throw LoadFailure{JsonPointerMember("", key), "unknown key '" + key + "'"};
        const Json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            builder.BuildObject(objects[i], nullptr, "/objects/" + std::to_string(i));
        builder.LoadFields();
    } catch (const LoadFailure& f) {
        // Nothing has been linked or cleared yet, so dropping the detached trees leaves the
        // scene's existing objects in place.
        builder.Discard();
        error = Describe(file, f);
        return false;
    }
    // Waits until the whole document has loaded, so a failed load does not cost the old scene. The
    // new roots are linked only afterwards and are not swept away with it.
    if (replace)
        scene.ClearNonPersistent();
    // One call for all roots, so that creation hooks find every new object in place.
    scene.Link(builder.Roots(), nullptr);
    return true;
}

bool LoadSceneFile(Scene& scene, const std::string& path, AssetSource* assets, bool replace, std::string& error) {
    Json doc;
    // If reading fails, the load is not attempted and the scene is left alone.
    return ReadJsonFile(path, doc, error) && LoadSceneDocument(scene, doc, path, assets, replace, error);
}

std::shared_ptr<TemplateAsset> LoadTemplateDocument(const Json& doc, const std::string& file, AssetSource* assets,
                                                    std::string& error) {
    // Also catches longer loops: if A holds B and B holds A, the second request for A finds it
    // still in the set. Using the same template twice side by side is fine, since its entry is
    // gone once it has loaded.
    if (templatesInProgress.contains(file)) {
        error = file + ": the template contains an instance of itself";
        return nullptr;
    }
    templatesInProgress.insert(file);
    auto asset = std::make_shared<TemplateAsset>();
    // Builds into the asset's own scene, so the prototype never enters the live one.
    Builder builder(*asset->_scene, assets);
    bool ok = true;
    try {
        if (!doc.is_object() || !doc.contains("object"))
            throw LoadFailure{"", "a template file is {\"object\": {...}}"};
        for (const auto& [key, value] : doc.items())
            if (key != "object")
                throw LoadFailure{JsonPointerMember("", key), "unknown key '" + key + "'"};
        builder.BuildObject(doc["object"], nullptr, "/object");
        builder.LoadFields();
    } catch (const LoadFailure& f) {
        builder.Discard();
        error = Describe(file, f);
        ok = false;
    }
    // Reached after success and after a LoadFailure alike, so a corrected file can be loaded again
    // on this thread.
    templatesInProgress.erase(file);
    if (!ok)
        return nullptr;
    // Exactly one root exists here, as BuildObject was called once without a parent, and both a
    // plain object and an instance add one.
    asset->_root = builder.Roots().front();
    asset->_scene->Link(asset->_root, nullptr);
    return asset;
}

ENGINE_ASSET_LOADERS(RegisterTemplateLoader,
                     AssetLoader{TemplateAsset::KIND,
                                 {".json"},
                                 [](const std::string& file, AssetSource& source, std::string& error) {
                                     Json doc;
                                     if (!ReadJsonFile(file, doc, error))
                                         return std::shared_ptr<Asset>();
                                     // Passes the same source on, so that templates and other
                                     // assets named inside this file can be found through it.
                                     return std::shared_ptr<Asset>(LoadTemplateDocument(doc, file, &source, error));
                                 }})

} // namespace Engine
