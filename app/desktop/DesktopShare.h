// The desktop's share sheet and URL opener. There is no system share sheet on a Linux desktop: the share text
// goes to the clipboard (SDL's, which is the desktop's own), reported as Unknown with the target "clipboard",
// and the game tells the player it is there to paste. Web addresses open with the desktop's handler,
// `xdg-open`, started without a shell with the address as its one argument, and only plain http(s) links
// (IsOpenableUrl) are handed over.
#pragma once

#include <string>

#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"

namespace tp {

class MainThreadExecutor;

class ClipboardShareSheet final : public ShareSheet {
public:
    explicit ClipboardShareSheet(MainThreadExecutor& executor);
    // Puts the text (then the link, when there is one) on the clipboard; NotShared when that fails.
    void Share(const ShareRequest& request, ShareCallback done) override;

private:
    MainThreadExecutor& executor_;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    // `program` is the handler, looked up on PATH.
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    // Starts the handler with `url`; false when the address is refused or the handler cannot be started. The
    // handler's own exit is collected on a thread of its own, so no process is left behind.
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

}  // namespace tp
