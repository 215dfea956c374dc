#pragma once

#include <string>

#include "message_box.h"

namespace tembrix {

// What the user must hear of a conversion once it has ended: nothing when
// the text is empty. A failure or damage stops; what only warns does not.
struct Telling {
    std::string text;
    MessageIcon icon = MessageIcon::Stop;
};

// A line of Describe's, which starts in lower case, as a box shows it.
inline std::string Sentence(std::string line) {
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

} // namespace tembrix
