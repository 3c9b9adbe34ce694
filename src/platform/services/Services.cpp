/*
 * Move assignment for the service bundle, which first empties the old bundle so that its executor
 * is destroyed after the services that post to it.
 */
#include "platform/services/Services.h"

#include <utility>

namespace tp {

Services& Services::operator=(Services&& other) noexcept {
    // Without this exit, self-assignment would destroy the services it should keep.
    if (this == &other) return *this;
    { Services old(std::move(*this)); }  // destroyed here, in reverse order: the executor last
    // The members are null by now, so these moves destroy nothing; a service added to the struct
    // needs its own line here.
    executor = std::move(other.executor);
    localization = std::move(other.localization);
    vibration = std::move(other.vibration);
    ads = std::move(other.ads);
    consent = std::move(other.consent);
    attribution = std::move(other.attribution);
    analytics = std::move(other.analytics);
    crashReporter = std::move(other.crashReporter);
    engineAnalytics = std::move(other.engineAnalytics);
    appEvents = std::move(other.appEvents);
    shareSheet = std::move(other.shareSheet);
    urlOpener = std::move(other.urlOpener);
    network = std::move(other.network);
    return *this;
}

}  // namespace tp
