/*
 * Turns a JSON document into a ControllerGraph, checking it on the way so that a finished graph
 * refers to its parameters and states by valid index. Parse runs three passes over one graph in a
 * fixed order: parameters, then states, then transitions. Each pass looks names up in the vectors
 * filled before it, and a name that is not found ends the parse with the JSON path of the
 * offending value. LoadFile puts reading from disk in front of Parse, and the registered loader
 * calls LoadFile with the asset source that also supplies the clips.
 */
#include "engine/anim/ControllerGraph.h"

#include "engine/anim/AssetReader.h"

namespace Engine {
namespace {

using R = AssetReader;
using Graph = ControllerGraph;

// Has no return after the last line because Fail does not come back. The other passes rely on this
// too, since they use an index right after the check that rejects -1.
Graph::ParameterKind ParseKind(const Json& value, const std::string& at) {
    const std::string kind = R::String(value, at);
    if (kind == "bool")
        return Graph::ParameterKind::Bool;
    if (kind == "float")
        return Graph::ParameterKind::Float;
    if (kind == "int")
        return Graph::ParameterKind::Int;
    if (kind == "trigger")
        return Graph::ParameterKind::Trigger;
    R::Fail(at, "unknown parameter type '" + kind + "' (bool, float, int or trigger)");
}

// The list is optional. Without it the graph has no parameters, so a condition or "speedParameter"
// met in the later passes fails its lookup.
void ParseParameters(const Json& doc, Graph& graph) {
    const Json* list = R::Find(doc, "parameters");
    if (!list)
        return;
    R::Array(*list, "/parameters");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = R::Element("/parameters", i);
        const Json& p = R::Object((*list)[i], at, {"name", "type", "default"});
        Graph::Parameter param;
        param.name = R::String(R::Require(p, at, "name"), R::Member(at, "name"));
        if (param.name.empty())
            R::Fail(R::Member(at, "name"), "empty name");
        // The new entry is not in the graph yet, so this finds earlier entries only and the error
        // points at the second of the two. Unique names matter because lookup by name stops at the
        // first match.
        if (graph.FindParameter(param.name) >= 0)
            R::Fail(R::Member(at, "name"), "a second parameter named '" + param.name + "'");
        // The type has to be known before the default, as it decides how the default is read and
        // which of the three default fields receives it. The other two keep their initial values.
        param.kind = ParseKind(R::Require(p, at, "type"), R::Member(at, "type"));
        if (const Json* d = R::Find(p, "default")) {
            const std::string dat = R::Member(at, "default");
            switch (param.kind) {
            case Graph::ParameterKind::Bool:
                param.defaultBool = R::Bool(*d, dat);
                break;
            case Graph::ParameterKind::Float:
                param.defaultFloat = R::Number(*d, dat);
                break;
            case Graph::ParameterKind::Int:
                param.defaultInt = R::Integer(*d, dat);
                break;
            case Graph::ParameterKind::Trigger:
                // The mere presence of the key is an error here, even with the value false.
                R::Fail(dat, "a trigger has no default");
            }
        }
        graph.parameters.push_back(std::move(param));
    }
}

// Needs the parameters in place, because "speedParameter" is resolved to an index here. A state's
// position in the list becomes the index that transitions and the entry use.
void ParseStates(const Json& doc, Graph& graph, AssetSource* assets) {
    const Json& list = R::Array(R::Require(doc, "", "states"), "/states");
    if (list.empty())
        R::Fail("/states", "a graph needs at least one state");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = R::Element("/states", i);
        const Json& s = R::Object(list[i], at, {"name", "clip", "speed", "speedParameter", "loop"});
        Graph::State state;
        state.name = R::String(R::Require(s, at, "name"), R::Member(at, "name"));
        // "*" is reserved: in a transition's "from" it stands for any state, so a state of that
        // name could not be told apart from it.
        if (state.name.empty() || state.name == "*")
            R::Fail(R::Member(at, "name"), "a state needs a name other than \"*\"");
        if (graph.FindState(state.name) >= 0)
            R::Fail(R::Member(at, "name"), "a second state named '" + state.name + "'");
        if (const Json* clip = R::Find(s, "clip")) {
            const std::string cat = R::Member(at, "clip");
            const std::string path = R::String(*clip, cat);
            // A null source is an error only once a state names a clip. A graph whose states have
            // no clips parses without one.
            if (!assets)
                R::Fail(cat, "no asset source to load the clip '" + path + "' from");
            // The cast gives null both when nothing was loaded and when the asset is not an
            // AnimationClip, so both cases end in the same error below.
            state.clip = std::dynamic_pointer_cast<AnimationClip>(assets->LoadAsset(AnimationClip::KIND, path));
            if (!state.clip)
                R::Fail(cat, "no animation '" + path + "'");
        }
        if (const Json* speed = R::Find(s, "speed"))
            state.speed = R::Number(*speed, R::Member(at, "speed"));
        if (const Json* p = R::Find(s, "speedParameter")) {
            const std::string pat = R::Member(at, "speedParameter");
            const std::string name = R::String(*p, pat);
            state.speedParameter = graph.FindParameter(name);
            // The test for -1 must come first: it short-circuits, and the cast to size_t would
            // otherwise turn -1 into a huge index.
            if (state.speedParameter < 0 ||
                graph.parameters[static_cast<size_t>(state.speedParameter)].kind != Graph::ParameterKind::Float)
                R::Fail(pat, "no float parameter '" + name + "'");
        }
        if (const Json* loop = R::Find(s, "loop"))
            state.loop = R::Bool(*loop, R::Member(at, "loop"));
        graph.states.push_back(std::move(state));
    }
    // Read after the loop because the entry may name any state in the list. Without the key, entry
    // stays 0, the first state, which exists because an empty list was refused above.
    if (const Json* entry = R::Find(doc, "entry")) {
        const std::string name = R::String(*entry, "/entry");
        graph.entry = graph.FindState(name);
        if (graph.entry < 0)
            R::Fail("/entry", "no state '" + name + "'");
    }
}

// Resolves the parameter first, since its kind decides which comparisons are allowed and which
// value field is filled. For example, {"parameter": "Run", "greater": 0.5} on a float parameter at
// index 1 gives parameter 1, Greater and number 0.5, with integer and flag left at their defaults.
Graph::Condition ParseCondition(const Json& json, const std::string& at, const Graph& graph) {
    const Json& c = R::Object(json, at, {"parameter", "equals", "notEquals", "greater", "less"});
    Graph::Condition cond;
    const std::string name = R::String(R::Require(c, at, "parameter"), R::Member(at, "parameter"));
    cond.parameter = graph.FindParameter(name);
    if (cond.parameter < 0)
        R::Fail(R::Member(at, "parameter"), "no parameter '" + name + "'");
    const Graph::ParameterKind kind = graph.parameters[static_cast<size_t>(cond.parameter)].kind;

    // Finds the one comparison key. A second one is refused rather than ignored, so a range such
    // as "greater" 1 and "less" 5 has to be written as two conditions.
    const char* test = nullptr;
    for (const char* key : {"equals", "notEquals", "greater", "less"})
        if (c.contains(key)) {
            if (test)
                R::Fail(at, "more than one comparison");
            test = key;
        }
    const std::string_view t = test ? test : "";
    const std::string tat = R::Member(at, t);
    if (kind == Graph::ParameterKind::Trigger) {
        if (test)
            R::Fail(tat, "a trigger condition has no comparison");
        // Leaves comparison at its initial IsSet, which no comparison key can produce.
        return cond;
    }
    if (!test)
        R::Fail(at, "a condition on '" + name + "' needs a comparison");
    // The final branch can only be "less", because test is one of the four keys by now.
    cond.comparison = t == "equals"      ? Graph::Comparison::Equals
                      : t == "notEquals" ? Graph::Comparison::NotEquals
                      : t == "greater"   ? Graph::Comparison::Greater
                                         : Graph::Comparison::Less;
    const Json& value = c[test];
    switch (kind) {
    case Graph::ParameterKind::Bool:
        // "notEquals" is refused for a bool; "equals" with false says the same.
        if (cond.comparison != Graph::Comparison::Equals)
            R::Fail(tat, "a bool is compared with \"equals\"");
        cond.flag = R::Bool(value, tat);
        break;
    // All four comparisons are valid for an int, so there is nothing to check here.
    case Graph::ParameterKind::Int:
        cond.integer = R::Integer(value, tat);
        break;
    case Graph::ParameterKind::Float:
        if (cond.comparison != Graph::Comparison::Greater && cond.comparison != Graph::Comparison::Less)
            R::Fail(tat, "a float is compared with \"greater\" or \"less\"");
        cond.number = R::Number(value, tat);
        break;
    case Graph::ParameterKind::Trigger:
        break;
    }
    return cond;
}

// Runs last, as it needs both the states and the parameters. Transitions keep their order in the
// file.
void ParseTransitions(const Json& doc, Graph& graph) {
    const Json* list = R::Find(doc, "transitions");
    if (!list)
        return;
    R::Array(*list, "/transitions");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = R::Element("/transitions", i);
        const Json& t = R::Object((*list)[i], at, {"from", "to", "conditions", "exitTime", "duration", "toSelf"});
        Graph::Transition tr;
        const std::string from = R::String(R::Require(t, at, "from"), R::Member(at, "from"));
        // For "*", from keeps its initial ANY_STATE. That constant is -1, the same value FindState
        // returns for an unknown name, so the failure check has to stay inside this branch;
        // outside it, "*" would be rejected, and without it a misspelt state would silently mean
        // any state.
        if (from != "*") {
            tr.from = graph.FindState(from);
            if (tr.from < 0)
                R::Fail(R::Member(at, "from"), "no state '" + from + "'");
        }
        const std::string to = R::String(R::Require(t, at, "to"), R::Member(at, "to"));
        tr.to = graph.FindState(to);
        if (tr.to < 0)
            R::Fail(R::Member(at, "to"), "no state '" + to + "'");
        if (const Json* conds = R::Find(t, "conditions")) {
            const std::string cat = R::Member(at, "conditions");
            R::Array(*conds, cat);
            for (size_t k = 0; k < conds->size(); ++k)
                tr.conditions.push_back(ParseCondition((*conds)[k], R::Element(cat, k), graph));
        }
        if (const Json* exit = R::Find(t, "exitTime")) {
            // Recorded separately from the number because 0 is a valid exit time: "exitTime": 0 is
            // not the same as leaving the key out.
            tr.hasExitTime = true;
            tr.exitTime = R::Number(*exit, R::Member(at, "exitTime"));
            if (tr.exitTime < 0)
                R::Fail(R::Member(at, "exitTime"), "must not be negative");
        }
        if (const Json* d = R::Find(t, "duration")) {
            tr.duration = R::Number(*d, R::Member(at, "duration"));
            if (tr.duration < 0)
                R::Fail(R::Member(at, "duration"), "must not be negative");
        }
        if (const Json* self = R::Find(t, "toSelf")) {
            // Tests for the key, not its value, so "toSelf": false is also refused on a transition
            // from a named state.
            if (tr.from != Graph::ANY_STATE)
                R::Fail(R::Member(at, "toSelf"), "only for transitions from \"*\"");
            tr.toSelf = R::Bool(*self, R::Member(at, "toSelf"));
        }
        // Such a transition would have nothing to hold it back. An empty "conditions" list counts
        // the same as a missing one.
        if (!tr.hasExitTime && tr.conditions.empty())
            R::Fail(at, "a transition without exit time needs a condition");
        graph.transitions.push_back(std::move(tr));
    }
}

} // namespace

// A linear scan with exact, case-sensitive comparison. Callers must check for -1 before using the
// result as an index.
int ControllerGraph::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int ControllerGraph::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<ControllerGraph> ControllerGraph::Parse(const Json& doc, const std::string& file, AssetSource* assets,
                                                        std::string& error) {
    // The graph is local to the lambda until all three passes succeed, so a failed parse never
    // hands out a half-filled one.
    return R::Read<ControllerGraph>(file, error, [&] {
        R::Object(doc, "", {"parameters", "entry", "states", "transitions"});
        auto graph = std::make_shared<ControllerGraph>();
        ParseParameters(doc, *graph);
        ParseStates(doc, *graph, assets);
        ParseTransitions(doc, *graph);
        return graph;
    });
}

std::shared_ptr<ControllerGraph> ControllerGraph::LoadFile(const std::string& file, AssetSource* assets,
                                                           std::string& error) {
    Json doc;
    // On failure the error set by ReadFile is passed on unchanged and Parse is not run.
    if (!AssetReader::ReadFile(file, doc, error))
        return nullptr;
    return Parse(doc, file, assets, error);
}

// The source arrives by reference, so on this path Parse always has one to load clips from.
ENGINE_ASSET_LOADERS(RegisterGraphLoader, AssetLoader{ControllerGraph::KIND,
                                                      {".json"},
                                                      [](const std::string& file, AssetSource& source,
                                                         std::string& error) -> std::shared_ptr<Asset> {
                                                          return ControllerGraph::LoadFile(file, &source, error);
                                                      }})

} // namespace Engine
