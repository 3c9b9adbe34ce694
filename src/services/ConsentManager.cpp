/*
 * Runs the consent flow as a chain in which each step starts from the callback of the one before:
 * information update, form load, form display. A dismissed form leads back to loading, and the
 * status check after each load decides whether the form is shown again. The handlers look the
 * services up afresh, since time passes between the steps.
 */
#include "services/ConsentManager.h"

#include <functional>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/Services.h"

namespace tp {

namespace {
// A consent callback that only posts its result, on whatever thread the SDK calls it, to the main loop.
ConsentCallback ToMainLoop(Services& s, Ref<ConsentManager> self,
                           void (ConsentManager::*handler)(const std::optional<std::string>&)) {
    // The pointer is used later without a test, so callers must check that s.executor is set
    // before calling this.
    MainThreadExecutor* executor = s.executor.get();
    return [executor, self, handler](const std::optional<std::string>& error) {
        executor->Post([self, handler, error] {
            if (ConsentManager* m = self.get()) (m->*handler)(error);
        });
    };
}
}  // namespace

void ConsentManager::Start() {
    Services* s = engine().services();
    if (!s || !s->consent || !s->executor) return;
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    s->consent->RequestInfoUpdate(request, ToMainLoop(*s, RefTo(this), &ConsentManager::HandleInfoUpdated));
}

void ConsentManager::HandleInfoUpdated(const std::optional<std::string>& error) {
    if (error) {
        Log::Error("consent: information update failed: " + *error);
        return;
    }
    Services* s = engine().services();
    // With no form available the flow ends here without a log entry.
    if (s && s->consent && s->consent->IsFormAvailable()) LoadForm();
}

void ConsentManager::LoadForm() {
    Services* s = engine().services();
    if (!s || !s->consent || !s->executor) return;
    s->consent->LoadForm(ToMainLoop(*s, RefTo(this), &ConsentManager::HandleFormLoaded));
}

void ConsentManager::HandleFormLoaded(const std::optional<std::string>& error) {
    if (error) {
        Log::Error("consent: form failed to load: " + *error);
        return;
    }
    Services* s = engine().services();
    if (!s || !s->consent || !s->executor) return;
    // This test ends the load, show and dismiss cycle: once the status is no longer Required, the
    // loaded form stays unshown.
    if (s->consent->Status() == ConsentStatus::Required)
        s->consent->ShowForm(ToMainLoop(*s, RefTo(this), &ConsentManager::HandleFormDismissed));
}

void ConsentManager::HandleFormDismissed(const std::optional<std::string>& error) {
    if (error) {
        Log::Error("consent: form failed: " + *error);
        return;
    }
    LoadForm();  // shows it again only while consent is still required
}

}  // namespace tp
