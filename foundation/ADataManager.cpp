/*
 * Forwards typed reads and writes to the preference store under decorated keys. Each call fetches
 * the store anew through Store; without one, reads give the caller's default and writes are
 * dropped.
 */
#include "foundation/ADataManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"

namespace Korvel {

ENGINE_REGISTER(ADataManager) {}

Engine::PreferenceStore* ADataManager::Store() const {
    Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    // The flag is shared by all instances and is not reset, so the error appears at most once per
    // process.
    static bool reported = false;
    if (!store && !reported) {
        reported = true;
        Engine::Log::Error("no preference store installed: progress and settings are not kept");
    }
    return store;
}

std::string ADataManager::GetKey(const std::string& key) const {
    // A different prefix or version leads to different entries: at version 2 "LEVEL" is looked up
    // as "LEVEL2", while a stored "LEVEL1" stays in the store untouched.
    return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const {
    const auto* store = Store();
    // Without a store this is false, which makes GetObject return its default before any parsing.
    return store && store->HasKey(GetKey(key));
}

void ADataManager::DeleteKey(const std::string& key) {
    if (auto* store = Store())
        store->DeleteKey(GetKey(key));
}

void ADataManager::DeleteAll(bool forceDeletion) {
    if (auto* store = Store(); store && forceDeletion)
        store->DeleteAll();
}

void ADataManager::ForceSave() {
    if (auto* store = Store())
        store->Save();
}

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    const auto* store = Store();
    return store ? store->GetInt(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetInt(const std::string& key, int value) {
    if (auto* store = Store())
        store->SetInt(GetKey(key), value);
}

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    const auto* store = Store();
    return store ? store->GetFloat(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetFloat(const std::string& key, float value) {
    if (auto* store = Store())
        store->SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    const auto* store = Store();
    return store ? store->GetString(GetKey(key), value) : value;
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
    if (auto* store = Store())
        store->SetString(GetKey(key), value);
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    // The default travels as 1 or 0 through GetInt. A stored 2 reads as false, even when the
    // default is true.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

} // namespace Korvel
