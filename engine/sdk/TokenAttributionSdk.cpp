/*
 * Turns each start of the attribution SDK into one readable line of text in the call record, with
 * the settings spelled out as words.
 */
#include "engine/sdk/TokenAttributionSdk.h"

namespace Engine {
namespace {

const char* ToString(TokenAttributionConfig::LogLevel level) {
    switch (level) {
    case TokenAttributionConfig::LogLevel::Verbose:
        return "verbose";
    case TokenAttributionConfig::LogLevel::Info:
        return "info";
    case TokenAttributionConfig::LogLevel::Warn:
        return "warn";
    case TokenAttributionConfig::LogLevel::Error:
        return "error";
    case TokenAttributionConfig::LogLevel::Suppress:
        return "suppress";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

} // namespace

// A default config is recorded as "start(token=none, environment=production, logLevel=info,
// allowSuppressLog=false)".
void RecordingTokenAttributionSdk::Start(const TokenAttributionConfig& config) {
    // The token identifies the game to the attribution service; it is never written out, only its presence.
    calls.push_back(std::string("start(token=") + (config.appToken.empty() ? "none" : "set") + ", environment=" +
                    (config.environment == TokenAttributionConfig::Environment::Production ? "production" : "sandbox") +
                    ", logLevel=" + ToString(config.logLevel) +
                    ", allowSuppressLog=" + (config.allowSuppressLog ? "true" : "false") + ")");
}

} // namespace Engine
