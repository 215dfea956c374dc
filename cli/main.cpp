#include <unistd.h>

#include <csignal>
#include <iostream>
#include <ostream>

#include "cli/descriptor_output.h"
#include "cli/run_cli.h"
#include "engine/progress_observer.h"

int main(int argc, char** argv) {
    // A write past `ulimit -f` then fails with EFBIG and is reported as any
    // failed write, instead of ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    tembrix::DescriptorOutput outBuffer(STDOUT_FILENO, outIsTerminal);
    std::ostream out(&outBuffer);
    tembrix::Console console{out, std::cerr, outIsTerminal, ::isatty(STDERR_FILENO) == 1};
    console.outErrno = [&outBuffer] { return outBuffer.FirstError(); };
    console.inIsTerminal = ::isatty(STDIN_FILENO) == 1;
    tembrix::NoProgress silent;
    return tembrix::RunCli(argc, argv, console, silent);
}
