// Analytics SDK: named events with parameters, its dependency check and the collection switch.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tp {

enum class DependencyStatus { Available, Missing, UpdateRequired, Unknown };

// Name of a status ("Available", "Missing", "UpdateRequired", "Unknown").
const char* DependencyStatusName(DependencyStatus status);

class Analytics {
public:
    // Predefined names of this SDK.
    static constexpr const char* kEventGenerateLead = "generate_lead";
    static constexpr const char* kParamCurrency = "currency";
    static constexpr const char* kParamValue = "value";

    virtual ~Analytics() = default;
    // Checks the SDK's dependencies; `done` is called later, on the main thread.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Switches collection on or off (off at start); while off, events are dropped.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    // Logs event `name` with `params` (a JSON object of texts and numbers; null or {} for none).
    virtual void LogEvent(const std::string& name, const nlohmann::ordered_json& params = {}) = 0;
};

}  // namespace tp
