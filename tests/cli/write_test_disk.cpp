// Writes a small disk, as a folder and as a 720K image, whose songs are named
// by the arguments: one short song a name, in slots 0, 1, 2... Scripts use it
// for names a shell can pass but a committed fixture would hide.
#include <cstdio>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"

int main(int argc, char** argv) {
    using namespace tembrix;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER IMAGE NAME...\n", argv[0]);
        return 2;
    }
    std::vector<DiskSong> songs;
    for (int i = 3; i < argc; ++i) songs.push_back({i - 3, argv[i], BuildSongFile(TinySong(i - 3))});
    WriteFolderDisk(argv[1], songs);
    WriteFile(argv[2], ImageDisk(songs).Bytes());
    return 0;
}
