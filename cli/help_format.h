#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tembrix {

// Help as CLI11 writes it, but a command's help ends with the options that
// every command takes and a pointer to the whole help, in place of the
// whole help's footer.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_footer(const CLI::App* app) const override;
};

} // namespace tembrix
