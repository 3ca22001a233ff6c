#pragma once

#include <string>
#include <vector>

namespace Engine {

/// How the token-based attribution SDK is started.
struct TokenAttributionConfig {
    enum class Environment { Sandbox, Production };
    enum class LogLevel { Verbose, Info, Warn, Error, Suppress };
    std::string appToken;
    Environment environment = Environment::Production;
    bool allowSuppressLog = false; ///< lets LogLevel::Suppress silence it completely
    LogLevel logLevel = LogLevel::Info;
};

/// An install and event attribution SDK that is started once with the application's token. Main thread only.
class TokenAttributionSdk {
public:
    virtual ~TokenAttributionSdk() = default;
    /// Starts attribution with `config`; later calls are up to the SDK.
    virtual void Start(const TokenAttributionConfig& config) = 0;
};

/// This platform has no such SDK: the calls are recorded (for the state dump and tests) and nothing else happens.
class RecordingTokenAttributionSdk final : public TokenAttributionSdk {
public:
    void Start(const TokenAttributionConfig& config) override;
    /// One line per call, such as "start(environment=production, logLevel=suppress, allowSuppressLog=true)".
    std::vector<std::string> calls;
};

} // namespace Engine
