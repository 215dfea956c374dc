#pragma once

#include <string>
#include <vector>

#include "cli/environment.h"

namespace tembrix {

// What --color may say.
const std::vector<std::string>& ColourChoices();

// Whether messages on standard error are coloured. "always" and "never" say
// so, whatever the environment; "auto" colours only a terminal whose TERM is
// not "dumb", and not when NO_COLOR is set to anything but the empty string.
bool ColourWanted(const std::string& choice, bool errIsTerminal, const Environment& environment);

} // namespace tembrix
