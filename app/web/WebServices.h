// The services that the browser really has, in place of the local stand-ins: vibration through
// navigator.vibrate, the share sheet through navigator.share (else the clipboard), and opening a web address in
// a new tab. Everything else stays the local stand-in (platform/services/LocalServices.h).
#pragma once

#include <map>
#include <string>

#include "platform/services/MainThreadExecutor.h"
#include "platform/services/Services.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/Vibration.h"

namespace tp {

// Pulses through navigator.vibrate; a browser without it (or a desktop browser) stays still.
class WebVibration final : public Vibration {
public:
    void Init() override;
    void Pop() override;
    void Peek() override;
    void Nope() override;
    void Vibrate(int milliseconds) override;
    // A touch screen whose browser can vibrate.
    bool IsMobile() const override { return mobile_; }

private:
    bool supported_ = false;
    bool mobile_ = false;
};

// navigator.share where it exists; else the text and link go to the clipboard (the result is then Unknown,
// with the target "clipboard": whether it is pasted anywhere cannot be known); else NotShared. The outcome
// comes once, through the main-thread executor.
class WebShareSheet final : public ShareSheet {
public:
    explicit WebShareSheet(MainThreadExecutor& executor);
    ~WebShareSheet() override;
    WebShareSheet(const WebShareSheet&) = delete;
    WebShareSheet& operator=(const WebShareSheet&) = delete;

    void Share(const ShareRequest& request, ShareCallback done) override;
    // From the page: request `id` ended with `result` (a ShareResult) to `target`.
    void Finished(int id, ShareResult result, const std::string& target);

private:
    MainThreadExecutor& executor_;
    int nextId_ = 1;
    std::map<int, ShareCallback> pending_;
};

// Opens plain http(s) addresses (IsOpenableUrl) in a new tab without giving it this page.
class WebUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Puts the web services into a local bundle (MakeLocalServices).
void InstallWebServices(Services& services);

}  // namespace tp
