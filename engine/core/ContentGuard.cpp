/*
 * Names the target of a failed call into game code and logs the failure.
 */
#include "engine/core/ContentGuard.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <set>
#include <tuple>

namespace Engine {

std::string Describe(const Object* target) {
    // A dynamic_cast of null yields null, so a null target falls through both casts to "nothing".
    if (const auto* component = dynamic_cast<const Component*>(target))
        return component->Type().Name() + " on '" + PathOf(component->Owner()) + "'";
    if (const auto* object = dynamic_cast<const SceneObject*>(target))
        return "'" + PathOf(object) + "'";
    return "nothing";
}

void ReportContentFailure(std::string_view where, const Object* target, std::string_view what) {
    // Slot and generation name one target for its whole life, even after its memory is reused.
    static std::set<std::tuple<uint32_t, uint32_t, std::string>, std::less<>> reported;
    // The error text is not part of the key, so a different error at the same boundary of the same
    // target stays unlogged. A null target bypasses the set and is logged each time.
    if (target && !reported.emplace(target->Slot(), target->Generation(), std::string(where)).second)
        return;
    Log::Error(std::string(where) + " of " + Describe(target) + " failed: " + std::string(what));
}

} // namespace Engine
