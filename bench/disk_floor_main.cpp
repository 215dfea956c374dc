// The least a program must do to turn a disk image into a folder of MIDI
// files: read the image in one call, then create each file and write it in
// one call. It writes bytes of the image, as many as each MIDI file holds, so
// that its files have the sizes of the conversion's.
//
// Usage: tembrix-disk-floor IMAGE FOLDER NAME SIZE [NAME SIZE]...
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/floor_io.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 != 1) {
        std::fprintf(stderr, "usage: %s IMAGE FOLDER NAME SIZE [NAME SIZE]...\n", argv[0]);
        return 2;
    }
    try {
        std::vector<std::uint8_t> image(tembrix::FileSize(argv[1]));
        tembrix::ReadInOneCall(argv[1], image);
        const std::string folder = argv[2];
        for (int i = 3; i < argc; i += 2) {
            const std::size_t size = std::stoul(argv[i + 1]);
            if (size > image.size()) throw std::runtime_error(std::string(argv[i]) + " is larger than the image");
            tembrix::WriteInOneCall(folder + "/" + argv[i], std::span(image).first(size));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}
