#pragma once

#include "app/Script.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Engine {
class Button;
} // namespace Engine

namespace Korvel {

class Map;
struct AllocationCounts;
struct SoakOptions;

/// A course's winning holds: the validator's script without its start tap, timed from the first frame in Playing.
struct SoakHolds {
    long long startFrame = 0; ///< the start tap's frame in the validator's run, counted from the first home visit
    std::vector<ScriptStep> steps;

    /// The pointer steps of a validator script, timed from its start tap; false with `error` when there is none.
    static bool Read(const std::string& file, SoakHolds& holds, std::string& error);
};

/// One level of the soak, as the CSV lists it: a home visit, a run and its win or lose screen.
struct SoakLevel {
    int index = 0;
    int storedLevel = 0;
    std::string course;     ///< the built course's template
    std::string outcome;    ///< won, lost or stuck
    std::string exit = "-"; ///< the result screen's way home: next, reward (then next), retry or skip
    bool withHolds = false;
    std::string bonus = "-";
    std::string skin = "-";     ///< the character worn after a visit to the skins shop
    std::string language = "-"; ///< the language after a visit to the settings panel
    long long frames = 0;
    long long residentKiB = 0;
    long long allocations = 0;
    long long liveBlocks = 0;  ///< heap blocks held when the next home visit starts
    long long heapUsedKiB = 0; ///< what malloc has handed out and not had back, every library's share included
    long long heapFreeKiB = 0; ///< what malloc keeps free between the blocks it handed out
    double meanMs = 0;         ///< processor time of the game's thread per frame, milliseconds
    double worstMs = 0;        ///< of the level's dearest frame
};

/// Plays the game from the application's after-frame hook as a player would, through the screens' own buttons:
/// on the home screen now and then a bonus bought, the skins shop visited or the language switched in the settings
/// panel, then the run with the validator's winning holds (or, now and then, none), then the win screen (sometimes
/// its reward) or the lose screen (a retry, sometimes the skip). A level is recorded as the next home visit starts.
class SoakDriver {
public:
    /// More frames than any level takes, home visit and result screen included.
    static constexpr long long MAX_LEVEL_FRAMES = 20000;

    SoakDriver(const SoakOptions& options, const AllocationCounts& counts);

    /// True when the soak is over, done or broken.
    bool AfterFrame(const ScriptHost& host);

    /// The levels recorded so far, in order.
    std::vector<SoakLevel> Levels() const;
    /// Why the soak stopped early; empty when it did not.
    const std::string& Failure() const { return _failure; }

private:
    enum class Phase { Launch, Home, Playing, Result };

    /// One thing the driver waits for and then does, usually a tap on a button once it shows.
    struct Step {
        std::string what; ///< for the failure message
        std::function<bool()> ready;
        std::function<void()> act;
    };

    static bool Shown(const Engine::Button* button); ///< shown and taking taps
    bool Chance(double p);
    void Then(std::string what, std::function<bool()> ready, std::function<void()> act = {});
    void TapWhenShown(std::string what, std::function<Engine::Button*()> button);
    void RunSteps(long long frame);
    void Tap(const Engine::Button& button);
    long long At() const { return _frame - _homeFrame; }
    Engine::Button* StartButton() const;
    int UnlockedCharacters() const;

    void StartHome(long long frame);
    void PlanHome();
    void PlanBonus();
    void PlanSkins();
    void PlanLanguage();
    void PlanStart();
    void PlanWin();
    void PlanLose();
    void StartRun(long long frame);
    void PlayFrame(long long frame);
    void EndRun(long long frame, const std::string& outcome);
    void Record(long long frame);
    const SoakHolds* HoldsFor(const Map* map, std::string& course);

    const SoakOptions& _o;
    const AllocationCounts& _counts;
    std::mt19937_64 _random;
    std::map<size_t, std::optional<SoakHolds>> _holds; ///< by course index in maps3Upgrade; none when unreadable
    std::vector<SoakLevel> _levels;                    ///< one for every level to play, written in order
    size_t _recorded = 0;
    int _stuck = 0; ///< runs neither won nor lost in time
    std::string _failure;

    ScriptHost* _host = nullptr; ///< the host of the frame being handled
    long long _frame = 0;
    Phase _phase = Phase::Launch;
    SoakLevel _level;
    long long _homeFrame = 0;
    long long _playFrame = 0;
    long long _allocationsAtStart = 0;
    std::deque<Step> _steps;
    long long _stepSince = 0; ///< frame since which the first step waits
    bool _bought = false;     ///< a bonus card was tapped on this visit
    bool _rewarding = false;  ///< the win screen's reward was tapped
    std::string _wornWanted;  ///< the character a grid tap in the shop should put on; empty after an unlock
    int _unlockedBefore = 0;  ///< characters unlocked before the shop's unlock button was tapped
    std::string _languageBefore;
    const SoakHolds* _course = nullptr;
    std::optional<ScriptPlayer> _player;
    std::vector<ScriptStep> _playing; ///< the current run's steps, at their frames in this run
    size_t _played = 0;               ///< steps of _playing run so far
    std::optional<double> _lastFrame; ///< the thread's processor time at the end of the previous frame, ms
    double _sumMs = 0;
    long long _timedFrames = 0;
};

} // namespace Korvel
