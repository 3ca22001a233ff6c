#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// One connection of the key-based attribution SDK.
class KeyAttributionClient {
public:
    virtual ~KeyAttributionClient() = default;
    virtual void Connect() = 0;
    virtual void SendEvent(const std::string& name) = 0;
    virtual void OptIn() = 0;
    virtual void OptOut() = 0;
};

/// An install and event attribution SDK reached through a client made for the service's API key. Main thread only.
class KeyAttributionSdk {
public:
    virtual ~KeyAttributionSdk() = default;
    /// The client for `apiKey`, owned by the SDK and valid as long as it; the same key gives the same client.
    virtual KeyAttributionClient* GetClient(const std::string& apiKey) = 0;
};

/// This platform has no such SDK: the calls are recorded (for the state dump and tests) and nothing else happens.
/// The API key is a secret and is never recorded, only whether one was given.
class RecordingKeyAttributionSdk final : public KeyAttributionSdk {
public:
    RecordingKeyAttributionSdk();
    ~RecordingKeyAttributionSdk() override;
    KeyAttributionClient* GetClient(const std::string& apiKey) override;
    /// One line per call: "getClient(key=set)", "connect", "sendEvent(name)", "optIn", "optOut".
    std::vector<std::string> calls;

private:
    class Client;
    std::unique_ptr<Client> _client;
};

} // namespace Engine
