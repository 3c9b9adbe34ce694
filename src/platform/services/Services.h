// Every service the game reaches, in one bundle, and how a build makes it.
#pragma once

#include <memory>
#include <string>

#include "platform/services/Analytics.h"
#include "platform/services/AppEvents.h"
#include "platform/services/Attribution.h"
#include "platform/services/Consent.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/EngineAnalytics.h"
#include "platform/services/LocalAdMode.h"
#include "platform/services/Localization.h"
#include "platform/services/MainThreadExecutor.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/Vibration.h"

namespace tp {

// One owner per service. The executor is declared first so that it outlives the services that post to it.
struct Services {
    Services() = default;
    Services(Services&&) noexcept = default;
    // Drops the old services first and their executor last, then takes over `other`'s.
    Services& operator=(Services&& other) noexcept;

    std::unique_ptr<MainThreadExecutor> executor;
    std::unique_ptr<Localization> localization;
    std::unique_ptr<Vibration> vibration;
    std::unique_ptr<RewardedAds> ads;
    std::unique_ptr<Consent> consent;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<CrashReporter> crashReporter;
    std::unique_ptr<EngineAnalytics> engineAnalytics;
    std::unique_ptr<AppEvents> appEvents;
    std::unique_ptr<ShareSheet> shareSheet;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<NetworkReachability> network;
};

// The recording stand-ins for tests are made by MakeRecordingServices (src/testing/RecordingServices.h).
// For builds without the real SDKs: honest local stand-ins (LocalServices.h). Analytics, attribution, app
// events and crash reports go as JSON lines to files in `persistentDataPath`; a local ad network shows a
// card, in one of its failing modes when `adMode` says so.
Services MakeLocalServices(const std::string& persistentDataPath, LocalAdMode adMode = LocalAdMode::Normal);

}  // namespace tp
