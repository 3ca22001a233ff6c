// The framework's settings file: it reads whole, with web addresses that are http or https, or not at all; and the
// ad network's settings it holds read whole within their ranges, or change nothing.
#include "engine/sdk/SimulatedAdNetwork.h"
#include "framework/core/FrameworkSettings.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

// Two readers run in turn: the file as a whole, then the ad network section that it yielded. The
// second has input only if the first succeeded.
int FuzzSettings(const uint8_t* data, size_t size) {
    Prepare();
    Tessel::FrameworkSettings settings;
    // A value that differs from the default shows whether a failed read touched the record.
    settings.adsSdkKey = "kept";
    std::string error;
    if (!settings.LoadText(Text(data, size), FILE_NAME, error)) {
        FUZZ_CHECK(settings.adsSdkKey == "kept" && settings.privacyPages.empty(),
                   "settings that failed to read were changed");
        FUZZ_CHECK(error.starts_with(FILE_NAME), "a settings error does not name its file");
        return 0;
    }
    for (const std::string* url : {&settings.webServiceUrl, &settings.webServiceDevUrl, &settings.dataPrivacyUrl})
        FUZZ_CHECK(url->empty() || url->starts_with("http://") || url->starts_with("https://"),
                   "a settings address is not http or https");
    Engine::SimulatedAdNetwork::Settings network;
    // The default is remembered before the read, and this one field stands for the whole record in
    // the check below.
    const double loadSeconds = network.loadSeconds;
    if (!network.Read(settings.adNetwork, FILE_NAME, error)) {
        FUZZ_CHECK(network.loadSeconds == loadSeconds, "ad network settings that failed to read changed it");
        FUZZ_CHECK(error.starts_with(FILE_NAME), "an ad network settings error does not name its file");
        return 0;
    }
    // Both bounds are allowed, from 0 up to an hour. A NaN fails either comparison, so it is
    // reported too.
    for (const double seconds : {network.startSeconds, network.loadSeconds, network.interstitialSeconds,
                                 network.rewardedSeconds, network.rewardedCloseSeconds, network.bannerRefreshSeconds})
        FUZZ_CHECK(seconds >= 0 && seconds <= 3600, "an ad network time is out of range");
    // Rates are fractions, with 0 and 1 both allowed.
    for (const double rate : {network.loadFailRate, network.displayFailRate, network.earlyCloseRate})
        FUZZ_CHECK(rate >= 0 && rate <= 1, "an ad network rate is out of range");
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzSettings(data, size);
}
#endif
