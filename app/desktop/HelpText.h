// The parts of `tilepath --help` after the options: controls, environment, files and exit statuses. The
// manual page tilepath.6 is made from the whole text at build time (tools/manual/help_to_man.py), so each
// section is a heading at the left margin followed by "  term  meaning" lines.
#pragma once

#include <string>

namespace tp::desktop {

std::string HelpFooter();

}  // namespace tp::desktop
