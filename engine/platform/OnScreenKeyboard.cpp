/*
 * Drives a keyboard from test code, passing the opening text through the same limit as typed text.
 */
#include "engine/platform/OnScreenKeyboard.h"

namespace Engine {

bool FakeKeyboard::Open(const KeyboardRequest& request) {
    _request = request;
    _opened = true;
    ++_opens;
    _status = KeyboardStatus::Visible;
    _text.clear();
    // Type ignores text while inactive, so `_opened` and `_status` must be set first.
    Type(request.text);
    return true;
}

void FakeKeyboard::Type(std::string text) {
    if (!IsActive())
        return;
    if (_request.characterLimit > 0) {
        // The limit counts characters, so a cut never splits a UTF-8 sequence.
        int characters = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
            // With a limit of 2, "aéb" is cut before "b".
            if (!continuation && characters++ == _request.characterLimit) {
                text.resize(i);
                break;
            }
        }
    }
    _text = std::move(text);
}

} // namespace Engine
