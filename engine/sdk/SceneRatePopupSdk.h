#pragma once

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/sdk/RatePopupSdk.h"
#include "engine/ui/UiListeners.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Button;
class SceneObject;

/// When the rate pop-up may open by itself. A forced show skips every rule.
struct RatePopupRules {
    int minLaunches = 3; ///< not before this launch of the application (counted from 1)
    int daysBetween = 3; ///< days of wall-clock time from one showing to the next
};

/// The rate pop-up drawn over the game: a dialog of the scene whose buttons it finds by name below the dialog's
/// object, as an outside SDK finds the parts of its own layout. RATE opens the game's store page in the system browser
/// and the pop-up never asks again; LATER closes it until the rules allow it again; DON'T ASK AGAIN closes it for
/// good. What it remembers (the launches, the last showing, the answer) is kept in the preference store under the
/// RATE_POPUP_ keys. Main thread only.
class SceneRatePopupSdk final : public RatePopupSdk {
public:
    enum class Answer { None = 0, Rated = 1, Never = 2 };

    static constexpr const char* LAUNCHES = "RATE_POPUP_LAUNCHES";
    static constexpr const char* SHOWN_AT = "RATE_POPUP_SHOWN_AT"; ///< minutes since 1970 (UTC) of the last showing
    static constexpr const char* ANSWER = "RATE_POPUP_ANSWER";     ///< an Answer
    /// This platform's store page of an application, to which its package identifier is added.
    static constexpr const char* STORE_PAGE = "https://play.google.com/store/apps/details?id=";
    /// The dialog's buttons, below its object.
    static constexpr const char* RATE_BUTTON = "Panel/bRate";
    static constexpr const char* LATER_BUTTON = "Panel/bLater";
    static constexpr const char* NEVER_BUTTON = "Panel/bNever";

    /// `now` gives the wall-clock time in seconds since 1970 (UTC); the system clock when empty.
    explicit SceneRatePopupSdk(RatePopupRules rules = {}, std::function<int64_t()> now = {});
    /// Takes its listeners off the buttons that are still alive.
    ~SceneRatePopupSdk() override;
    SceneRatePopupSdk(const SceneRatePopupSdk&) = delete;
    SceneRatePopupSdk& operator=(const SceneRatePopupSdk&) = delete;

    /// Counts one launch of the application in the preference store; the app calls it once at start-up.
    void CountLaunch();
    /// The dialog to open: a scene object holding the three buttons; it is hidden here. A missing dialog or button
    /// is logged, and the pop-up then never opens. Replaces an earlier dialog.
    void Attach(SceneObject* dialog);

    void SetStoreIds(const std::string& otherPlatformId, const std::string& thisPlatformId) override;
    bool IsShowing() const override;
    /// Opens the dialog when the rules allow (or `force`), "[GAME]" in its texts becoming the product name, and
    /// notes the time. Does nothing while it is open.
    void Show(bool force) override;

    /// Whether the rules let it open by itself now; `why` says what stops it. Never without a preference store:
    /// with nothing to remember by, it would ask every time.
    bool MayShow(std::string* why = nullptr) const;
    Answer StoredAnswer() const;
    /// The store page of this platform's identifier (the application's package identifier while none was given);
    /// empty when that identifier is not a package name (letters, digits, '_' and '.').
    std::string StorePage() const;

    /// The buttons' actions; each does nothing while the dialog is closed. Rating counts as an answer only when the
    /// store page could be handed to the browser; otherwise the pop-up may ask again later.
    void Rate();
    void Later();
    void Never();

    /// What happened, in order ("show", "show forced", "refused: ...", "rate", "open URL", "later", "never").
    const std::vector<std::string>& Events() const { return _events; }
    /// The events and the stored memory, for the state dump.
    Json Describe() const;

private:
    int64_t NowMinutes() const;
    void Close();
    void Detach();

    RatePopupRules _rules;
    std::function<int64_t()> _now;
    std::string _otherPlatformId, _thisPlatformId;
    Handle<SceneObject> _dialog;
    struct Wired {
        Handle<Button> button;
        UiListenerId listener;
    };
    std::vector<Wired> _wired;
    bool _showing = false;
    bool _warned = false;
    std::vector<std::string> _events;
};

} // namespace Engine
