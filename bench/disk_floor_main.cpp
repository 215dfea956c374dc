// The least a program must do to turn a disk image into a folder of MIDI
// files: read the image in one call, then create each file and write it in
// one call. It writes bytes of the image, as many as each MIDI file holds, so
// that its files have the sizes of the conversion's. With --replace, each
// file goes through a temporary name, as the conversion's do; with
// --durable, the files are also flushed to the disk together before their
// renames and the folder after, as the conversion flushes them.
//
// Usage: tembrix-disk-floor [--replace | --durable] IMAGE FOLDER NAME SIZE [NAME SIZE]...
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/floor_io.h"

int main(int argc, char** argv) {
    const bool replace = argc > 1 && std::string_view(argv[1]) == "--replace";
    const bool durable = argc > 1 && std::string_view(argv[1]) == "--durable";
    char** args = argv + (replace || durable ? 1 : 0);
    const int count = argc - (replace || durable ? 1 : 0);
    if (count < 3 || count % 2 != 1) {
        std::fprintf(stderr, "usage: %s [--replace | --durable] IMAGE FOLDER NAME SIZE [NAME SIZE]...\n", argv[0]);
        return 2;
    }
    try {
        std::vector<std::uint8_t> image(tembrix::FileSize(args[1]));
        tembrix::ReadInOneCall(args[1], image);
        const std::string folder = args[2];
        std::vector<tembrix::FileToWrite> together;
        for (int i = 3; i < count; i += 2) {
            const std::size_t size = std::stoul(args[i + 1]);
            if (size > image.size()) throw std::runtime_error(std::string(args[i]) + " is larger than the image");
            const std::string path = folder + "/" + args[i];
            if (durable)
                together.push_back({path, std::span(image).first(size)});
            else if (replace)
                tembrix::ReplaceInOneCall(path, std::span(image).first(size));
            else
                tembrix::WriteInOneCall(path, std::span(image).first(size));
        }
        if (durable) tembrix::WriteDurablyTogether(folder, together);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}
