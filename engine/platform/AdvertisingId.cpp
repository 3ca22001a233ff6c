/*
 * Answers queued requests for an advertising identifier when polled. One provider settles its
 * answer once, in its constructor, while the other reads its public fields at each Poll, so they
 * can change between request and answer.
 */
#include "engine/platform/AdvertisingId.h"

#include "engine/platform/Uuid.h"

namespace Engine {
namespace {

void Deliver(std::vector<AdvertisingIdProvider::Callback>& waiting, const AdvertisingIdAnswer& answer) {
    // Callbacks may ask again; those requests belong to the next poll.
    std::vector<AdvertisingIdProvider::Callback> now;
    // Emptying `waiting` first also keeps the loop valid: a callback's new request grows that
    // vector and not the one being walked.
    now.swap(waiting);
    for (auto& done : now)
        if (done)
            done(answer);
}

} // namespace

SettingAdvertisingId::SettingAdvertisingId(std::string setting) {
    if (setting.empty()) {
        _answer.error = "no advertising identifier on this platform";
    } else if (!IsUuid(setting)) {
        _answer.error = "the advertising identifier setting is not a UUID";
    } else {
        _answer.identifier = std::move(setting);
        _answer.trackingEnabled = true;
    }
}

void SettingAdvertisingId::Poll() {
    Deliver(_waiting, _answer);
}

void FakeAdvertisingId::Poll() {
    if (!holdAnswers)
        Deliver(_waiting, answer);
}

} // namespace Engine
