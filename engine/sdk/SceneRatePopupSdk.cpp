/*
 * Runs the rate dialog that lives in the scene. Attach wires its three buttons and hides it, Show
 * opens it when MayShow agrees or the call is forced, and Rate, Later and Never answer the clicks
 * and close it. The launch count, the minute of the last showing and the player's answer live in
 * the PreferenceStore, from which MayShow reads them back. What happened is also kept in _events,
 * which Describe reports with the current state.
 */
#include "engine/sdk/SceneRatePopupSdk.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <chrono>

namespace Engine {
namespace {

constexpr int64_t MINUTES_PER_DAY = 24 * 60;
/// Launches are counted up to here and no further, so that the count never wraps.
constexpr int MAX_LAUNCHES = 1000000;

// Checks an identifier before StorePage appends it to the address: letters, digits, '_' and '.'
// only, not empty, with no dot at either end. A '/' or '?' could otherwise change the address.
bool IsPackageName(const std::string& id) {
    if (id.empty() || id.front() == '.' || id.back() == '.')
        return false;
    for (const char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again without end. `from` must not be empty, as it would match everywhere.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

SceneRatePopupSdk::SceneRatePopupSdk(RatePopupRules rules, std::function<int64_t()> now)
    : _rules(rules), _now(std::move(now)) {
    // The default is the wall clock in seconds since the epoch, as the stored times are compared
    // between runs.
    if (!_now)
        _now = [] {
            return static_cast<int64_t>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        };
}

SceneRatePopupSdk::~SceneRatePopupSdk() {
    // The button listeners capture `this`, so they must not outlive it.
    Detach();
}

void SceneRatePopupSdk::CountLaunch() {
    // A negative stored count starts again from 0: -5 becomes 1. At the cap, 1000000 stays
    // 1000000.
    if (PreferenceStore* store = Services::Get<PreferenceStore>())
        store->SetInt(LAUNCHES, std::min(std::max(store->GetInt(LAUNCHES, 0), 0) + 1, MAX_LAUNCHES));
}

void SceneRatePopupSdk::Detach() {
    // A button may have been destroyed with its scene; its handle then gives null and is skipped.
    for (const Wired& w : _wired)
        if (Button* button = w.button.Get())
            button->RemoveClickListener(w.listener);
    _wired.clear();
    _dialog = {};
    _showing = false;
}

void SceneRatePopupSdk::Attach(SceneObject* dialog) {
    // Drops the earlier dialog's listeners, so attaching again does not make one click act twice.
    Detach();
    if (!dialog) {
        Log::Warning("[RatePopup] no dialog in the scene: the rate pop-up cannot open");
        return;
    }
    const struct {
        const char* path;
        void (SceneRatePopupSdk::*action)();
    } buttons[] = {{RATE_BUTTON, &SceneRatePopupSdk::Rate},
                   {LATER_BUTTON, &SceneRatePopupSdk::Later},
                   {NEVER_BUTTON, &SceneRatePopupSdk::Never}};
    for (const auto& b : buttons) {
        SceneObject* object = dialog->FindPath(b.path);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) {
            Log::Warning(std::string("[RatePopup] the dialog ") + dialog->Name() + " has no button " + b.path +
                         ": the rate pop-up cannot open");
            // All three buttons or none: this takes back the listeners already added and leaves no
            // dialog, so Show refuses.
            Detach();
            return;
        }
        // The dialog is the subscriber: its buttons die with it, and so do the listeners.
        _wired.push_back(
            {Handle<Button>(button), button->AddClickListener([this, a = b.action] { (this->*a)(); }, dialog)});
    }
    _dialog.Reset(dialog);
    dialog->SetActive(false);
}

void SceneRatePopupSdk::SetStoreIds(const std::string& otherPlatformId, const std::string& thisPlatformId) {
    _otherPlatformId = otherPlatformId;
    _thisPlatformId = thisPlatformId;
}

bool SceneRatePopupSdk::IsShowing() const {
    // The flag alone is not enough: the dialog can be destroyed while it is open.
    return _showing && _dialog.Get() != nullptr;
}

int64_t SceneRatePopupSdk::NowMinutes() const {
    // Minutes keep the stamp well inside the store's int, where seconds would run out in 2038.
    return _now() / 60;
}

SceneRatePopupSdk::Answer SceneRatePopupSdk::StoredAnswer() const {
    const PreferenceStore* store = Services::Get<PreferenceStore>();
    const int answer = store ? store->GetInt(ANSWER, 0) : 0;
    // These numbers must match the Answer values that Rate and Never store. Any other number
    // counts as no answer.
    return answer == 1 ? Answer::Rated : answer == 2 ? Answer::Never : Answer::None;
}

// The first rule that fails gives the reason, and `why` may be null. When showing is allowed,
// `why` is left untouched.
bool SceneRatePopupSdk::MayShow(std::string* why) const {
    const auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    const PreferenceStore* store = Services::Get<PreferenceStore>();
    if (!store)
        return refuse("no preference store");
    if (StoredAnswer() != Answer::None)
        return refuse(StoredAnswer() == Answer::Rated ? "rated already" : "asked never to again");
    const int launches = store->GetInt(LAUNCHES, 0);
    if (launches < _rules.minLaunches)
        return refuse("launch " + std::to_string(launches) + " of " + std::to_string(_rules.minLaunches));
    // With no stamp there has been no showing, so there is no wait.
    if (store->HasKey(SHOWN_AT)) {
        const int64_t since = NowMinutes() - store->GetInt(SHOWN_AT, 0);
        if (since < 0)
            return refuse("shown later than now (the clock went back)");
        // With daysBetween 3 the wait is 4320 minutes: after 4319 it still refuses, saying "shown
        // 2 day(s) ago", and at 4320 it allows.
        if (since < _rules.daysBetween * MINUTES_PER_DAY)
            return refuse("shown " + std::to_string(since / MINUTES_PER_DAY) + " day(s) ago");
    }
    return true;
}

void SceneRatePopupSdk::Show(bool force) {
    if (IsShowing())
        return;
    PreferenceStore* store = Services::Get<PreferenceStore>();
    std::string why;
    // `force` skips the rules only; a missing dialog still refuses below. Resetting a future stamp
    // does not let this call through: it is refused all the same.
    if (!force && !MayShow(&why)) {
        // A showing stamped in the future would hold the pop-up back for as long as the clock was wrong: the wait
        // starts again from now instead.
        if (store && store->HasKey(SHOWN_AT) && store->GetInt(SHOWN_AT, 0) > NowMinutes())
            store->SetInt(SHOWN_AT, static_cast<int>(NowMinutes()));
        _events.push_back("refused: " + why);
        return;
    }
    SceneObject* dialog = _dialog.Get();
    if (!dialog) {
        // The warning is logged once, while each refusal is still recorded as an event.
        if (!_warned)
            Log::Warning("[RatePopup] asked to show, but there is no dialog to open");
        _warned = true;
        _events.push_back("refused: no dialog");
        return;
    }
    dialog->SetActive(true);
    // After the activation: translated labels take their designed text as their key when they are created.
    const AppIdentity* app = Services::Get<AppIdentity>();
    for (Text* text : dialog->GetComponentsInChildren<Text>(true))
        ReplaceAll(text->text, "[GAME]", app ? app->productName : std::string());
    // Forced showings are stamped too, so they also restart the wait.
    if (store)
        store->SetInt(SHOWN_AT, static_cast<int>(NowMinutes()));
    _showing = true;
    _events.push_back(force ? "show forced" : "show");
}

void SceneRatePopupSdk::Close() {
    _showing = false;
    if (SceneObject* dialog = _dialog.Get())
        dialog->SetActive(false);
}

// The app's own identifier is used only when no store id was set. A set but malformed id gives an
// empty page rather than falling back.
std::string SceneRatePopupSdk::StorePage() const {
    std::string id = _thisPlatformId;
    if (id.empty())
        if (const AppIdentity* app = Services::Get<AppIdentity>())
            id = app->identifier;
    return IsPackageName(id) ? STORE_PAGE + id : std::string();
}

void SceneRatePopupSdk::Rate() {
    // The three actions ignore clicks that arrive when the dialog is not open.
    if (!IsShowing())
        return;
    _events.push_back("rate");
    Close();
    const std::string page = StorePage();
    UrlOpener* browser = Services::Get<UrlOpener>();
    // On failure no answer is stored, so the player can be asked again once the wait is over.
    if (page.empty() || !browser || !browser->Open(page)) {
        Log::Warning("[RatePopup] the store page could not be opened" +
                     (page.empty() ? std::string(": no valid package identifier") : std::string()));
        return;
    }
    _events.push_back("open " + page);
    // Stored when the page opens; whether the player then rates is not known here.
    if (PreferenceStore* store = Services::Get<PreferenceStore>())
        store->SetInt(ANSWER, static_cast<int>(Answer::Rated));
}

// Stores no answer: the stamp made by Show already started the wait.
void SceneRatePopupSdk::Later() {
    if (!IsShowing())
        return;
    _events.push_back("later");
    Close();
}

void SceneRatePopupSdk::Never() {
    if (!IsShowing())
        return;
    _events.push_back("never");
    Close();
    // Blocks later unforced showings; a forced Show still opens the dialog.
    if (PreferenceStore* store = Services::Get<PreferenceStore>())
        store->SetInt(ANSWER, static_cast<int>(Answer::Never));
}

Json SceneRatePopupSdk::Describe() const {
    const PreferenceStore* store = Services::Get<PreferenceStore>();
    Json out{{"showing", IsShowing()}, {"events", _events}, {"storePage", StorePage()}};
    std::string why;
    // Evaluates the rules now and says nothing about whether a dialog is attached. The reason is
    // written only when there is one.
    out["mayShow"] = MayShow(&why);
    if (!why.empty())
        out["refusedBecause"] = why;
    if (store) {
        out["launches"] = store->GetInt(LAUNCHES, 0);
        out["answer"] = store->GetInt(ANSWER, 0);
        if (store->HasKey(SHOWN_AT))
            out["shownAtMinute"] = store->GetInt(SHOWN_AT, 0);
    }
    return out;
}

} // namespace Engine
