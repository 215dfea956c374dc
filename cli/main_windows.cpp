// The Windows entry: arguments arrive as UTF-16 and are handed on as UTF-8,
// the console shows UTF-8, and standard input and output carry bytes as
// they are (a MIDI file written to "-" must not gain a CR before each LF).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/descriptor_output.h"
#include "cli/run_cli.h"
#include "conversion/windows_platform.h"
#include "engine/progress_observer.h"

int main() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);

    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(tembrix::Utf8Text(wide[i]));
    ::LocalFree(wide);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());

    const bool outIsTerminal = ::_isatty(1) != 0;
    tembrix::DescriptorOutput outBuffer(1, outIsTerminal);
    std::ostream out(&outBuffer);
    tembrix::Console console{out, std::cerr, outIsTerminal, ::_isatty(2) != 0};
    console.outErrno = [&outBuffer] { return outBuffer.FirstError(); };
    console.inIsTerminal = ::_isatty(0) != 0;
    tembrix::NoProgress silent;
    return tembrix::RunCli(static_cast<int>(argv.size()), argv.data(), console, silent);
}
