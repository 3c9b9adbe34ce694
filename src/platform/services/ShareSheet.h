// The system share sheet: share a text (and link) and learn what the user did.
#pragma once

#include <functional>
#include <string>

namespace tp {

enum class ShareResult { Unknown, Shared, NotShared };

// Name of a result ("Unknown", "Shared", "NotShared").
const char* ShareResultName(ShareResult result);

struct ShareRequest {
    std::string title;
    std::string subject;
    std::string text;
    std::string url;  // may be empty
};

// `target` names the app shared to, when the platform tells (else empty).
using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Opens the share sheet; `done` is called once, on the main thread, with the outcome.
    virtual void Share(const ShareRequest& request, ShareCallback done) = 0;
};

}  // namespace tp
