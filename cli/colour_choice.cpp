/*
 * Settles whether messages are coloured: the option decides first, then the terminal, then the
 * environment.
 */
#include "cli/colour_choice.h"

namespace tembrix {

const std::vector<std::string>& ColourChoices() {
    static const std::vector<std::string> choices = {"auto", "always", "never"};
    return choices;
}

bool ColourWanted(const std::string& choice, bool errIsTerminal, const Environment& environment) {
    if (choice == "always") return true;
    if (choice == "never" || !errIsTerminal) return false;
    const std::optional<std::string> noColour = environment("NO_COLOR");
    // An unset TERM differs from "dumb" and so does not prevent colour.
    return environment("TERM") != "dumb" && (!noColour || noColour->empty());
}

} // namespace tembrix
