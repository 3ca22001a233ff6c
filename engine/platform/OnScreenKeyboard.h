#pragma once

#include <string>

namespace Engine {

/// What kind of keys the keyboard offers.
enum class KeyboardType { Default, Ascii, Numbers, Url, Email, Phone };

/// How the game asks for a keyboard; the options are passed to the platform unchanged.
struct KeyboardRequest {
    std::string text; ///< the text to edit
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false; ///< hides the typed characters
    bool alert = false;
    std::string placeholder; ///< shown while the text is empty
    int characterLimit = 0;  ///< 0 for no limit
};

/// Where an opened keyboard stands. It is active while Visible; any other status ends it.
enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

/// A text-entry keyboard over the game. One at a time: opening again replaces the one that is open.
class OnScreenKeyboard {
public:
    virtual ~OnScreenKeyboard() = default;
    /// Opens a keyboard; false when this build cannot show one, and nothing else happens then.
    virtual bool Open(const KeyboardRequest& request) = 0;
    /// Whether the keyboard opened last is still taking input.
    virtual bool IsActive() const = 0;
    /// The status of the keyboard opened last (Canceled when none was opened).
    virtual KeyboardStatus Status() const = 0;
    /// Its text as typed so far.
    virtual std::string Text() const = 0;
};

/// Headless runs have no keyboard: Open always answers false.
class HeadlessKeyboard final : public OnScreenKeyboard {
public:
    bool Open(const KeyboardRequest&) override { return false; }
    bool IsActive() const override { return false; }
    KeyboardStatus Status() const override { return KeyboardStatus::Canceled; }
    std::string Text() const override { return {}; }
};

/// A keyboard driven by a test: Type, Submit, Cancel and LoseFocus stand for the player.
class FakeKeyboard final : public OnScreenKeyboard {
public:
    bool Open(const KeyboardRequest& request) override;
    bool IsActive() const override { return _status == KeyboardStatus::Visible && _opened; }
    KeyboardStatus Status() const override { return _status; }
    std::string Text() const override { return _text; }

    /// Replaces the text, cut at the request's character limit; ignored while not active.
    void Type(std::string text);
    void Submit() { End(KeyboardStatus::Done); }
    void Cancel() { End(KeyboardStatus::Canceled); }
    void LoseFocus() { End(KeyboardStatus::LostFocus); }
    /// The request of the last Open.
    const KeyboardRequest& LastRequest() const { return _request; }
    int OpenCount() const { return _opens; }

private:
    void End(KeyboardStatus status) {
        if (IsActive())
            _status = status;
    }

    KeyboardRequest _request;
    KeyboardStatus _status = KeyboardStatus::Canceled;
    std::string _text;
    bool _opened = false;
    int _opens = 0;
};

} // namespace Engine
