#include <unistd.h>

#include <iostream>

#include "cli/run_cli.h"
#include "engine/platform.h"

int main(int argc, char** argv) {
    const tembrix::Console console{std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1};
    tembrix::SilentStatusWindow silent;
    return tembrix::RunCli(argc, argv, console, silent);
}
