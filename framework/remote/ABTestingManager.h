#pragma once

#include "framework/core/BaseManager.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::Tessel {

class ZOConfig;

/// Puts each installation, once, in one sample of the configuration's A/B test and keeps it in the preference
/// store under "ZO_PLAYER_SAMPLE" (no prefix, no version): a name such as "2-control", or "" for no sample.
class ABTestingManager : public BaseManager {
    ENGINE_COMPONENT(ABTestingManager, BaseManager)
public:
    static constexpr const char* PLAYER_SAMPLE = "ZO_PLAYER_SAMPLE";
    /// A development build: the configuration's forced sample then replaces the drawn one (never stored).
    static inline bool DEV_BUILD = false;

    /// `sample` trimmed of white space and, unless `allVersion`, prefixed by the test's version and "-".
    std::string ConvertSample(const std::string& sample, bool allVersion = false) const;
    /// "control" and then the configured samples, converted; empty when none is configured.
    std::vector<std::string> GetABSamples() const;
    /// The share of players in each sample.
    float GetABPercent() const;
    bool IsSample() const;
    std::string GetSample() const;
    /// Stores `sample`; with none, deletes the entry.
    void SetSample(const std::optional<std::string>& sample);
    /// Draws the sample unless one is stored already.
    void GenerateSample();
    /// The player's sample, drawn at the first call of the installation; cached for the run.
    std::string GetPlayerSample();
    bool IsPlayerSample(const std::string& a);
    /// Whether the player's sample is of the current version and contains `a`.
    bool IsPlayerSampleContaine(const std::string& a);
    static bool ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test);

protected:
    void OnFirstRun() override;

private:
    const ZOConfig* Config() const;

    std::map<std::string, bool> _results;
    std::optional<std::string> _sample;
};

} // namespace Korvel::Tessel
