/*
 * Assigns the installation to a group of an A/B test by one random draw and answers questions
 * about that group. The first request for the player's sample draws and stores it if the store has
 * no entry, then caches it in memory for the run. Names are compared in a converted form that
 * carries the test's version, so an assignment from an older version stops matching without being
 * deleted. Configuration comes from the hub and may be absent, in which case no group is assigned.
 */
#include "framework/remote/ABTestingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "framework/core/ZOManager.h"

#include <algorithm>

namespace Korvel::Tessel {
namespace {

// Removes spaces and the characters from tab to carriage return at both ends and leaves inner ones
// alone. Text made only of white space becomes empty, because the second loop stops at begin.
std::string Trim(const std::string& s) {
    const auto space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = s.size();
    while (begin < end && space(static_cast<unsigned char>(s[begin])))
        ++begin;
    while (end > begin && space(static_cast<unsigned char>(s[end - 1])))
        --end;
    return s.substr(begin, end - begin);
}

} // namespace

ENGINE_REGISTER(ABTestingManager) {
    t.Order(-10);
}

const ZOConfig* ABTestingManager::Config() const {
    return zoManager() ? zoManager()->zoConfig.get() : nullptr;
}

// With version 2, " red " becomes "2-red", or just "red" when allVersion is set. Version 1 stands
// in when there is no configuration.
std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) const {
    const ZOConfig* config = Config();
    const int version = config ? config->ABVersion : 1;
    return allVersion ? Trim(sample) : std::to_string(version) + "-" + Trim(sample);
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
    std::vector<std::string> list;
    const ZOConfig* config = Config();
    // Without configured samples there is no test, so not even "control" is listed.
    if (!config || config->ABSamples.empty())
        return list;
    list.push_back(ConvertSample("control"));
    for (const std::string& s : config->ABSamples)
        list.push_back(ConvertSample(s));
    return list;
}

float ABTestingManager::GetABPercent() const {
    const ZOConfig* config = Config();
    if (!config)
        return 0;
    // Splits the players evenly, the control group included: two configured samples make three
    // groups of 1/3 each, and nobody is left out. Otherwise the configured share applies to each
    // group.
    if (config->ABPercentMax) {
        const size_t n = GetABSamples().size();
        return n == 0 ? 0.0f : 1.0f / static_cast<float>(n);
    }
    return config->ABPercent;
}

// Tests for the key, not its text, so a player drawn into no sample counts as already drawn.
bool ABTestingManager::IsSample() const {
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    return store && store->HasKey(PLAYER_SAMPLE);
}

std::string ABTestingManager::GetSample() const {
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    return store ? store->GetString(PLAYER_SAMPLE, "") : std::string();
}

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
    Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    if (!store)
        return;
    if (sample)
        store->SetString(PLAYER_SAMPLE, *sample);
    else
        store->DeleteKey(PLAYER_SAMPLE);
}

void ABTestingManager::GenerateSample() {
    if (IsSample())
        return;
    const std::vector<std::string> samples = GetABSamples();
    const float share = GetABPercent();
    const float r = Engine::Random::Global().Value01();
    std::string chosen;
    // Each sample owns a slice of the range as wide as share, in list order. With a share of 0.2
    // and the samples control and red, 0.1 gives control, 0.3 gives red, and 0.5 passes both
    // limits (0.2 and 0.4) and leaves chosen empty.
    for (size_t i = 0; i < samples.size(); ++i) {
        if (r < share * static_cast<float>(i + 1)) {
            chosen = samples[i];
            break;
        }
    }
    // Stored even when empty, otherwise players outside the test would be drawn again on the next
    // run.
    SetSample(chosen);
}

std::string ABTestingManager::GetPlayerSample() {
    if (_sample)
        return *_sample;
    GenerateSample();
    _sample = GetSample();
    const ZOConfig* config = Config();
    // Converted like the drawn names, so that IsPlayerSample can match it. Only the cached copy
    // changes.
    if (DEV_BUILD && config && !config->ABForcedSample.empty())
        _sample = ConvertSample(config->ABForcedSample);
    return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& a) {
    if (const auto it = _results.find(a); it != _results.end())
        return it->second;
    // After the version moves from 1 to 2, a stored "1-red" is compared with "2-red" and no longer
    // matches. The answer is kept under the name as the caller wrote it.
    const bool result = GetPlayerSample() == ConvertSample(a);
    _results[a] = result;
    return result;
}

bool ABTestingManager::IsPlayerSampleContaine(const std::string& a) {
    const std::string sample = GetPlayerSample();
    // Converting an empty name leaves just the version prefix, such as "2-".
    const std::string prefix = ConvertSample("");
    return sample.rfind(prefix, 0) == 0 && sample.find(a) != std::string::npos;
}

bool ABTestingManager::ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test) {
    return std::find(abSamples.begin(), abSamples.end(), test) != abSamples.end();
}

// Logging asks for the sample, so the draw happens here at the latest, even if no game code has
// asked yet.
void ABTestingManager::OnFirstRun() {
    Engine::Log::Info("[AB Testing] : " + GetPlayerSample());
}

} // namespace Korvel::Tessel
