// User consent: information update, then the consent form when the SDK says one is required.
// Callbacks may be called on any thread: they must only hand work to the MainThreadExecutor.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tp {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// Name of a status ("Unknown", "NotRequired", "Required", "Obtained").
const char* ConsentStatusName(ConsentStatus status);

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
};

// Error text of a failed step, or nullopt on success.
using ConsentCallback = std::function<void(const std::optional<std::string>& error)>;

class Consent {
public:
    virtual ~Consent() = default;
    // Asks for the current consent information; `done` follows.
    virtual void RequestInfoUpdate(const ConsentRequest& request, ConsentCallback done) = 0;
    // Whether a consent form can be loaded (valid after a successful information update).
    virtual bool IsFormAvailable() const = 0;
    // Loads the consent form and keeps it; `loaded` follows.
    virtual void LoadForm(ConsentCallback loaded) = 0;
    // Shows the kept form; `dismissed` follows when the user closes it (an error when no form is loaded).
    virtual void ShowForm(ConsentCallback dismissed) = 0;
    // Consent status as last known.
    virtual ConsentStatus Status() const = 0;
};

}  // namespace tp
