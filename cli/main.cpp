/*
 * Wires the process's standard streams into a Console and hands it to RunCli, whose result is the
 * exit status; standard output goes through a DescriptorOutput whose first write error the console
 * can ask for.
 */
#include <unistd.h>

#include <iostream>
#include <ostream>

#include "cli/descriptor_output.h"
#include "cli/run_cli.h"
#include "engine/platform.h"

int main(int argc, char** argv) {
    const bool outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    tembrix::DescriptorOutput outBuffer(STDOUT_FILENO, outIsTerminal);
    std::ostream out(&outBuffer);
    tembrix::Console console{out, std::cerr, outIsTerminal, ::isatty(STDERR_FILENO) == 1};
    console.outErrno = [&outBuffer] { return outBuffer.FirstError(); };
    console.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
    tembrix::SilentStatusWindow silent;
    return tembrix::RunCli(argc, argv, console, silent);
}
