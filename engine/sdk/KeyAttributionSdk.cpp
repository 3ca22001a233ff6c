/*
 * Records the calls made to the SDK and to its client as lines in one shared list, in call order.
 */
#include "engine/sdk/KeyAttributionSdk.h"

#include "engine/sdk/RecordLimit.h"

namespace Engine {

class RecordingKeyAttributionSdk::Client final : public KeyAttributionClient {
public:
    // Holds a reference to the owner's list; `calls` is declared before `_client`, so it outlives
    // the client.
    explicit Client(std::vector<std::string>& calls) : _calls(calls) {}
    void Connect() override { _calls.push_back("connect"); }
    void SendEvent(const std::string& name) override { AppendBounded(_calls, "sendEvent(" + name + ")"); }
    void OptIn() override { _calls.push_back("optIn"); }
    void OptOut() override { _calls.push_back("optOut"); }

private:
    std::vector<std::string>& _calls;
};

RecordingKeyAttributionSdk::RecordingKeyAttributionSdk() : _client(std::make_unique<Client>(calls)) {}

RecordingKeyAttributionSdk::~RecordingKeyAttributionSdk() = default;

KeyAttributionClient* RecordingKeyAttributionSdk::GetClient(const std::string& apiKey) {
    calls.push_back(std::string("getClient(key=") + (apiKey.empty() ? "none" : "set") + ")");
    // One client serves every key, so the pointer stays the same and belongs to the SDK.
    return _client.get();
}

} // namespace Engine
