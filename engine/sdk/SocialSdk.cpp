/*
 * Logs the calls and holds back the callbacks until Poll, which runs the Init result first and
 * then the queued visibility changes in order.
 */
#include "engine/sdk/SocialSdk.h"

namespace Engine {

void RecordingSocialSdk::Init(Done done, Visibility visibility) {
    calls.push_back("init");
    _done = std::move(done);
    _visibility = std::move(visibility);
}

void RecordingSocialSdk::Poll() {
    if (_done) {
        _initialized = !failInit;
        // Emptied before the call, so it runs once and may itself call Init again.
        Done done = std::move(_done);
        _done = nullptr;
        done();
    }
    std::vector<bool> shown;
    // Changes queued by a callback wait for the next Poll.
    shown.swap(_pendingVisibility);
    for (const bool isGameShown : shown)
        if (_visibility)
            _visibility(isGameShown);
}

} // namespace Engine
