/*
 * Turns a JSON clip document into a checked AnimationClip and samples its curves during playback.
 * LoadFile reads the document and hands it to Parse, which takes the length first, then the
 * curves, then the events, because key and event times are checked against the length. Each check
 * passes down the JSON pointer of the value it looks at, so a failure names the exact place, and
 * R::Read around the whole parse is where a failure leaves it. Evaluate relies on the key order
 * that parsing enforces.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AssetReader.h"

#include <algorithm>

namespace Engine {
namespace {

using R = AssetReader;

AnimationClip::Property ParseProperty(const Json& value, const std::string& pointer) {
    const std::string name = R::String(value, pointer);
    if (name == "position")
        return AnimationClip::Property::Position;
    if (name == "rotation")
        return AnimationClip::Property::Rotation;
    if (name == "scale")
        return AnimationClip::Property::Scale;
    if (name == "active")
        return AnimationClip::Property::Active;
    // Control must not come back from Fail: no return follows it, here or in ParseInterpolation.
    R::Fail(pointer, "unknown property '" + name + "' (position, rotation, scale or active)");
}

AnimationClip::Interpolation ParseInterpolation(const Json& value, const std::string& pointer) {
    const std::string name = R::String(value, pointer);
    if (name == "linear")
        return AnimationClip::Interpolation::Linear;
    if (name == "step")
        return AnimationClip::Interpolation::Step;
    R::Fail(pointer, "unknown interpolation '" + name + "' (linear or step)");
}

// `at` is the curve's own JSON pointer, extended for each member so that errors point into the
// document. `length` must already be validated, as it bounds the key times.
AnimationClip::Curve ParseCurve(const Json& json, const std::string& at, float length) {
    R::Object(json, at, {"path", "property", "interpolation", "keys"});
    AnimationClip::Curve curve;
    if (const Json* path = R::Find(json, "path"))
        curve.path = R::String(*path, R::Member(at, "path"));
    curve.property = ParseProperty(R::Require(json, at, "property"), R::Member(at, "property"));
    const bool active = curve.property == AnimationClip::Property::Active;
    // An active flag has no value between on and off: a linear key would give 0.5 halfway from
    // true to false. Its default is therefore step, while the vector properties default to linear.
    auto interpolation = active ? AnimationClip::Interpolation::Step : AnimationClip::Interpolation::Linear;
    if (const Json* i = R::Find(json, "interpolation")) {
        interpolation = ParseInterpolation(*i, R::Member(at, "interpolation"));
        if (active && interpolation != AnimationClip::Interpolation::Step)
            R::Fail(R::Member(at, "interpolation"), "the active flag only has step keys");
    }
    const std::string keysAt = R::Member(at, "keys");
    const Json& keys = R::Array(R::Require(json, at, "keys"), keysAt);
    // With at least one key, Evaluate has a first and a last value to hold outside the keyed
    // range.
    if (keys.empty())
        R::Fail(keysAt, "a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string keyAt = R::Element(keysAt, i);
        R::Object(keys[i], keyAt, {"time", "value", "interpolation"});
        AnimationClip::Key key;
        key.time = R::Number(R::Require(keys[i], keyAt, "time"), R::Member(keyAt, "time"));
        // Both ends are allowed, so a 2 second clip may have keys at exactly 0 and 2.
        if (key.time < 0 || key.time > length)
            R::Fail(R::Member(keyAt, "time"), "outside the clip (0.." + std::to_string(length) + ")");
        // Equal times pass, since two keys at one time make a jump. A decreasing time must be
        // refused because Evaluate does a binary search over the keys.
        if (!curve.keys.empty() && key.time < curve.keys.back().time)
            R::Fail(R::Member(keyAt, "time"), "earlier than the key before it");
        const Json& value = R::Require(keys[i], keyAt, "value");
        // The flag is stored in x as 1 or 0, so every property shares one key type.
        if (active)
            key.value = {R::Bool(value, R::Member(keyAt, "value")) ? 1.0f : 0.0f, 0, 0};
        else
            key.value = R::Vector3(value, R::Member(keyAt, "value"));
        // The curve's setting is only a default. A key's own setting replaces it and governs the
        // stretch from that key to the next.
        key.interpolation = interpolation;
        if (const Json* ki = R::Find(keys[i], "interpolation"))
            key.interpolation = ParseInterpolation(*ki, R::Member(keyAt, "interpolation"));
        // Needed besides the check on the curve, as a single key could otherwise bring linear
        // back.
        if (active && key.interpolation != AnimationClip::Interpolation::Step)
            R::Fail(R::Member(keyAt, "interpolation"), "the active flag only has step keys");
        curve.keys.push_back(key);
    }
    return curve;
}

} // namespace

// Takes the keys on either side of `time` and holds or blends between them. With keys at 0, 1, 1
// and 2, time 1 finds the key at 2 as `after`, so `a` is the second key at 1.
Vec3 AnimationClip::Curve::Evaluate(float time) const {
    if (keys.empty())
        return {};
    // The last key at or before `time`: at a jump (two keys at one time) the later key rules from that time on.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    if (after == keys.begin())
        return keys.front().value;
    const Key& a = *(after - 1);
    // The end test has to come before `after` is dereferenced: past the last key there is nothing
    // to blend towards.
    if (after == keys.end() || a.interpolation == Interpolation::Step)
        return a.value;
    const Key& b = *after;
    const float span = b.time - a.time;
    // For keys at 1 and 3 seconds, time 1.5 gives a blend share of 0.5 / 2 = 0.25. The span test
    // keeps the division from dividing by zero.
    return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const Json& doc, const std::string& file, std::string& error) {
    return R::Read<AnimationClip>(file, error, [&] {
        R::Object(doc, "", {"name", "length", "curves", "events"});
        auto clip = std::make_shared<AnimationClip>();
        if (const Json* n = R::Find(doc, "name")) {
            clip->name = R::String(*n, "/name");
        } else {
            // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps
            // the whole string. The cut is at the first dot, so "anims/door.open.json" becomes
            // "door".
            std::string stem = file.substr(file.find_last_of("/\\") + 1);
            clip->name = stem.substr(0, stem.find('.'));
        }
        clip->length = R::Number(R::Require(doc, "", "length"), "/length");
        // The controller divides by the length to get normalised time, so zero must not get
        // through.
        if (clip->length <= 0)
            R::Fail("/length", "must be more than 0 seconds");
        if (const Json* curveDocs = R::Find(doc, "curves")) {
            R::Array(*curveDocs, "/curves");
            for (size_t i = 0; i < curveDocs->size(); ++i) {
                const std::string at = R::Element("/curves", i);
                Curve curve = ParseCurve((*curveDocs)[i], at, clip->length);
                // Two curves on one target would compete for the same value. Paths are compared as
                // written, and different properties of one object may each have a curve.
                for (const Curve& other : clip->curves)
                    if (other.path == curve.path && other.property == curve.property)
                        R::Fail(at, "a second curve for the same object and property");
                clip->curves.push_back(std::move(curve));
            }
        }
        if (const Json* eventDocs = R::Find(doc, "events")) {
            R::Array(*eventDocs, "/events");
            for (size_t i = 0; i < eventDocs->size(); ++i) {
                const std::string at = R::Element("/events", i);
                const Json& e = R::Object((*eventDocs)[i], at, {"time", "method", "argument"});
                Event event;
                event.time = R::Number(R::Require(e, at, "time"), R::Member(at, "time"));
                if (event.time < 0 || event.time > clip->length)
                    R::Fail(R::Member(at, "time"), "outside the clip (0.." + std::to_string(clip->length) + ")");
                event.method = R::String(R::Require(e, at, "method"), R::Member(at, "method"));
                if (event.method.empty())
                    R::Fail(R::Member(at, "method"), "empty method name");
                if (const Json* arg = R::Find(e, "argument"))
                    event.argument = *arg;
                clip->events.push_back(std::move(event));
            }
            // ForEachEventBetween walks the list forwards or backwards and counts on time order.
            // The stable sort keeps file order among events at the same time.
            std::stable_sort(clip->events.begin(), clip->events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
        }
        return clip;
    });
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& file, std::string& error) {
    Json doc;
    if (!AssetReader::ReadFile(file, doc, error))
        return nullptr;
    return Parse(doc, file, error);
}

// The AssetSource goes unused because a clip is built from its own file alone.
ENGINE_ASSET_LOADERS(RegisterClipLoader, AssetLoader{AnimationClip::KIND,
                                                     {".json"},
                                                     [](const std::string& file, AssetSource&,
                                                        std::string& error) -> std::shared_ptr<Asset> {
                                                         return AnimationClip::LoadFile(file, error);
                                                     }})

} // namespace Engine
