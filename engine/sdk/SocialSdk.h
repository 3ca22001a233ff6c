#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

/// The social network's SDK: started once, then told when the application is activated. While the SDK shows its
/// own screens over the game it reports the game hidden, and shown again afterwards. Callbacks come from Poll,
/// on the main thread, never from inside the call that asked for them.
class SocialSdk {
public:
    using Done = std::function<void()>;
    using Visibility = std::function<void(bool isGameShown)>;
    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the SDK; `done` runs once when it has tried (IsInitialized then tells whether it worked), and
    /// `visibility` whenever the SDK covers or uncovers the game.
    virtual void Init(Done done, Visibility visibility) = 0;
    /// Reports that the application came to the foreground.
    virtual void ActivateApp() = 0;
    /// Delivers what is due; the app calls it once per frame.
    virtual void Poll() = 0;
};

/// This platform has no social network SDK: the calls are recorded (for the state dump and tests). Init succeeds
/// at the next Poll unless `failInit`; CoverGame lets a test play the SDK's screens.
class RecordingSocialSdk final : public SocialSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void Init(Done done, Visibility visibility) override;
    void ActivateApp() override { calls.push_back("activateApp"); }
    void Poll() override;
    /// The SDK covers (true) or uncovers (false) the game: the visibility callback hears it at the next Poll.
    void CoverGame(bool covered) { _pendingVisibility.push_back(!covered); }

    /// One line per call: "init", "activateApp".
    std::vector<std::string> calls;
    bool failInit = false;

private:
    bool _initialized = false;
    Done _done;
    Visibility _visibility;
    std::vector<bool> _pendingVisibility;
};

} // namespace Engine
