// Replies of the maker's web service, through the request client and the configuration's settings import: a
// reply that is not the game's settings fails the import and leaves the record as it was. The input's first byte
// chooses the status (and so whether the transfer succeeded), the rest is the body.
#include "engine/core/Services.h"
#include "engine/platform/HttpClient.h"
#include "framework/core/ZOConfig.h"
#include "framework/remote/RequestManager.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzHttpReply(const uint8_t* data, size_t size) {
    Prepare();
    if (size == 0)
        return 0;
    static const bool named = [] {
        Tessel::ZOConfig::APPLICATION_ID = "com.example.game";
        return true;
    }();
    (void)named;
    Engine::FakeHttpClient http;
    http.autoReply = ServiceReply(data, size);
    const Engine::ScopedService<Engine::HttpClient> httpService(&http);

    Tessel::ZOConfig config;
    config.gameZoId = "game";
    config.Name = "kept";
    const Engine::Json before = config;
    std::string error;
    const Tessel::ZOConfig::ImportResult result = config.EditorImportConfig(error);
    if (result != Tessel::ZOConfig::ImportResult::Imported)
        FUZZ_CHECK(Engine::Json(config) == before, "an import that did not happen changed the record");
    if (result == Tessel::ZOConfig::ImportResult::Failed)
        FUZZ_CHECK(!error.empty(), "a failed import gives no reason");
    FUZZ_CHECK(http.History().size() == 1 && http.History().back().finished, "the request is not in the history");
    FUZZ_CHECK(http.History().back().reply.body.size() <= Engine::HttpClient::MAX_HISTORY_BODY,
               "the history keeps a body over its cap");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzHttpReply(data, size);
}
#endif
