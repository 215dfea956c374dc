/*
 * Writes the tool's one-line messages to the error stream, each with the same prefix and an
 * optional coloured label, and derives contexts that send their text elsewhere.
 */
#include "cli/cli_context.h"

namespace tembrix {

namespace {

constexpr std::string_view kRed = "\033[31m";
constexpr std::string_view kYellow = "\033[33m";
constexpr std::string_view kReset = "\033[0m";

void Say(const CliContext& context, std::string_view label, std::string_view colour, std::string_view text) {
    context.err << "tembrix: ";
    if (!label.empty()) {
        if (context.colour) context.err << colour;
        context.err << label;
        if (context.colour) context.err << kReset;
        context.err << ' ';
    }
    context.err << text << '\n';
}

} // namespace

CliContext CliContext::For(std::ostream& toOut, std::ostream& toErr, ProgressObserver& watcher) const {
    CliContext other{toOut, toErr, watcher, stop};
    // Streams are compared by address: a context that writes into a buffer is no terminal and so
    // shows no progress line.
    other.outIsTerminal = outIsTerminal && &toOut == &out;
    other.errIsTerminal = errIsTerminal && &toErr == &err;
    // Colour is kept even for a buffer, since ConvertAll plays buffered text back to the original
    // streams.
    other.colour = colour;
    other.verbosity = verbosity;
    other.in = in;
    other.inIsTerminal = inIsTerminal;
    other.soundLibraries = soundLibraries;
    return other;
}

void CliContext::Error(std::string_view text) const {
    Say(*this, "error:", kRed, text);
}

void CliContext::Warning(std::string_view text) const {
    Say(*this, "warning:", kYellow, text);
}

void CliContext::Detail(std::string_view text) const {
    if (Verbose()) Say(*this, "", "", text);
}

} // namespace tembrix
