// Writes the demo disk image as the HxC emulators' HFE (version 1): the same
// sectors as MFM tracks, for people whose emulator wants HFE and for the
// tests that read it back. Usage: tembrix-make-demo-hfe IN.img OUT.hfe
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tests/support/hfe_writer.h"
#include "tests/support/track_fixture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tembrix-make-demo-hfe IN.img OUT.hfe\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || raw.size() != 737280) {
        std::cerr << "tembrix-make-demo-hfe: " << argv[1] << " is not a 720K image\n";
        return 1;
    }
    const std::vector<std::uint8_t> hfe = tembrix::WriteHfe(tembrix::TracksOfRawImage(raw, 2, 9));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(hfe.data()), static_cast<std::streamsize>(hfe.size()));
    out.close();
    if (!out) {
        std::cerr << "tembrix-make-demo-hfe: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
