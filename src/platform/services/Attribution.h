// Install attribution: started with the app's token, then event tokens and ad revenue records.
#pragma once

#include <string>

namespace tp {

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    bool suppressLogging = true;
    std::string appSecret;  // never logged, recorded or written to a file
};

class Attribution {
public:
    // Source name of ad revenue that comes from our rewarded ad SDK.
    static constexpr const char* kAdRevenueSource = "rewarded_ad_sdk";

    virtual ~Attribution() = default;
    // Configures and starts the SDK.
    virtual void Start(const AttributionConfig& config) = 0;
    // Tracks the event with this token.
    virtual void TrackEvent(const std::string& eventToken) = 0;
    // Tracks ad revenue of `source` in currency units.
    virtual void TrackAdRevenue(const std::string& source, double revenue,
                                const std::string& currencyCode) = 0;
};

}  // namespace tp
