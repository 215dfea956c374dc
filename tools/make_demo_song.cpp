// Writes the bundled example song, or with --expect, what a MIDI reader
// should find in its conversion.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/demo_song.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--expect") == 0) {
        for (const std::string& line : tembrix::DemoExpectations()) std::cout << line << '\n';
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: tembrix-make-demo OUT.sng | --expect\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes = tembrix::BuildSongFile(tembrix::DemoSong());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "tembrix-make-demo: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
