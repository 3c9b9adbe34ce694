// A social network's app-events SDK: activation, named app events and purchases.
#pragma once

#include <functional>
#include <string>

namespace tp {

class AppEvents {
public:
    virtual ~AppEvents() = default;
    // Whether Init has completed; the other calls are made only while this holds.
    virtual bool IsInitialized() const = 0;
    // Initialises the SDK; `done` is called on the main thread once it is ready.
    virtual void Init(std::function<void()> done) = 0;
    // Reports that the app was activated.
    virtual void ActivateApp() = 0;
    // Logs the app event `name` without a value to sum and without parameters.
    virtual void LogAppEvent(const std::string& name) = 0;
    // Logs a purchase of `amount` in `currencyCode`.
    virtual void LogPurchase(double amount, const std::string& currencyCode) = 0;
};

}  // namespace tp
