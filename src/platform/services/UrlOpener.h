// Opens a web address with the system's handler (the store page).
#pragma once

#include <string>

namespace tp {

// Whether `url` may be handed to the system: http:// or https:// followed by a host, no spaces or control
// characters, no quotes or backslashes. Any other text is refused, so a URL can never act as a command.
bool IsOpenableUrl(const std::string& url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens `url`; false when it was refused (see IsOpenableUrl) or could not be opened.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace tp
