// The engine's own analytics service: the standard level-complete event and custom events.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tp {

class EngineAnalytics {
public:
    virtual ~EngineAnalytics() = default;
    // Standard level-complete event with its level index.
    virtual void LevelComplete(int levelIndex) = 0;
    // Custom event `name` with `data` (a JSON object; null or {} for none).
    virtual void CustomEvent(const std::string& name, const nlohmann::ordered_json& data = {}) = 0;
};

}  // namespace tp
