#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

/// The platform's answer to a request for the advertising identifier.
struct AdvertisingIdAnswer {
    std::string identifier; ///< empty when there is none
    bool trackingEnabled = false;
    std::string error; ///< why there is no identifier; empty when there is one
};

/// Obtains the device's advertising identifier without waiting. Answers always come later, from Poll, which the
/// app calls once per frame on the main thread; never inside Request.
class AdvertisingIdProvider {
public:
    using Callback = std::function<void(const AdvertisingIdAnswer&)>;
    virtual ~AdvertisingIdProvider() = default;
    /// Asks for the identifier; `done` is called exactly once, from a later Poll.
    virtual void Request(Callback done) = 0;
    /// Delivers the answers that are ready. A request made by a callback is answered at a later Poll.
    virtual void Poll() = 0;
};

/// Desktop systems have no advertising identifier of their own; the app may give one as a setting. A setting
/// that is not a UUID is answered as none, with an error saying so.
class SettingAdvertisingId final : public AdvertisingIdProvider {
public:
    explicit SettingAdvertisingId(std::string setting);
    void Request(Callback done) override { _waiting.push_back(std::move(done)); }
    void Poll() override;

private:
    AdvertisingIdAnswer _answer;
    std::vector<Callback> _waiting;
};

/// Answers with `answer`; with `holdAnswers` the requests wait until Release, so that a test can look at the
/// time before the answer.
class FakeAdvertisingId final : public AdvertisingIdProvider {
public:
    void Request(Callback done) override { _waiting.push_back(std::move(done)); }
    void Poll() override;
    /// Lets held requests be answered at the next Poll.
    void Release() { holdAnswers = false; }
    int Pending() const { return static_cast<int>(_waiting.size()); }

    AdvertisingIdAnswer answer;
    bool holdAnswers = false;

private:
    std::vector<Callback> _waiting;
};

} // namespace Engine
