#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Services.h"
#include "engine/platform/JsonRecord.h"
#include "engine/platform/Resources.h"
#include "engine/platform/TextAsset.h"
#include "foundation/ZOBehaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Korvel {

/// The class name of T without its namespaces, as the loading log lines give it ("Character", "AudioClip").
std::string ShortTypeName(const std::type_info& type);

/// Base of the catalogues that fill themselves from the resource folders: typed loading in four shapes, logged,
/// and a release of unused assets batched to the next frame. Items are assets (sprites, audio clips, texts...) or
/// components on the root of a template; the catalogue keeps what it loaded alive.
class AResourcesManager : public ZOBehaviour {
    ENGINE_COMPONENT(AResourcesManager, ZOBehaviour)
public:
    /// The item of type T at `path`, or nullptr when there is none.
    template <class T> T* Load(const std::string& path) { return Keep(LoadItem<T>(path)); }
    /// The series path + 0, path + 1, ... from `startIndex` up to the first missing index, or up to the first item
    /// that `accept` (given the item and its resource path) refuses.
    template <class T>
    std::vector<T*> LoadIterator(const std::string& path, int startIndex,
                                 const std::function<bool(const T&, const std::string& resource)>& accept = {}) {
        std::vector<T*> items;
        for (int i = startIndex;; ++i) {
            const std::string resource = path + std::to_string(i);
            T* item = Load<T>(resource);
            if (!item || (accept && !accept(*item, resource)))
                break;
            items.push_back(item);
        }
        Engine::Log::Info("[" + path + "] : " + std::to_string(items.size()) + " " + ShortTypeName(typeid(T)) +
                          " load !");
        return items;
    }
    /// Every item of type T in the folder `path`, keyed by its name.
    template <class T> std::map<std::string, T*> LoadDictionary(const std::string& path) {
        std::map<std::string, T*> items;
        if (Engine::Resources* resources = Engine::Services::Get<Engine::Resources>()) {
            for (const std::string& name : resources->ListNames(KindOf<T>(), path)) {
                const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
                if (T* item = Load<T>(folder + name))
                    items[name] = item;
            }
        }
        Engine::Log::Info("[" + path + "] : " + std::to_string(items.size()) + " " + ShortTypeName(typeid(T)) +
                          " load !");
        return items;
    }
    /// The text item at `file` parsed as JSON into a new T (a record with from_json). nullptr when there is none
    /// (an info line) or when its text is not valid JSON or not a T (an error line naming the file); `error`, when
    /// given, then says which.
    template <class T> std::unique_ptr<T> LoadJson(const std::string& file, std::string* error = nullptr) {
        Engine::TextAsset* text = Load<Engine::TextAsset>(file);
        if (!text) {
            Engine::Log::Info("[ JSON: " + file + " not found !");
            if (error)
                *error = file + " not found";
            return nullptr;
        }
        auto record = std::make_unique<T>();
        std::string why;
        if (!Engine::FromJsonText(text->text, *record, why)) {
            Engine::Log::Error("[ JSON: " + file + " cannot be read: " + why);
            if (error)
                *error = file + ": " + why;
            return nullptr;
        }
        return record;
    }
    /// Asks for a release of unreferenced assets at the next frame; several requests in a frame give one release.
    void UnloadUnusedAssets() { _needUnload = true; }
    void DebugCheckNbResources(const std::string&, int) {}

protected:
    void OnFrame() override;

private:
    template <class T> static const char* KindOf() {
        if constexpr (std::is_base_of_v<Engine::Component, T>)
            return Engine::TemplateAsset::KIND;
        else
            return T::KIND;
    }
    template <class T> std::pair<T*, std::shared_ptr<Engine::Asset>> LoadItem(const std::string& path) {
        Engine::Resources* resources = Engine::Services::Get<Engine::Resources>();
        if (!resources)
            return {nullptr, nullptr};
        if constexpr (std::is_base_of_v<Engine::Component, T>) {
            auto tpl = resources->Load<Engine::TemplateAsset>(path);
            T* component = tpl && tpl->Root() ? tpl->Root()->template GetComponent<T>() : nullptr;
            return {component, component ? tpl : nullptr};
        } else {
            auto asset = resources->Load<T>(path);
            return {asset.get(), asset};
        }
    }
    template <class T> T* Keep(std::pair<T*, std::shared_ptr<Engine::Asset>> loaded) {
        if (loaded.second)
            _held.push_back(std::move(loaded.second));
        return loaded.first;
    }

    bool _needUnload = false;
    std::vector<std::shared_ptr<Engine::Asset>> _held;
};

} // namespace Korvel
