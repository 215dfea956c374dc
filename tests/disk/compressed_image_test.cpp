// Gzip streams and zip archives with one field moved: each comes to the
// bytes it holds or to the one reason it is refused. The fixtures are zlib's
// own deflate output framed by our test writer.
#include <gtest/gtest.h>

#include <cstring>

#include <fmt/format.h>

#include "disk/compressed_image.h"
#include "tests/disk/case_label.h"
#include "tests/support/archive_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that deflate cannot shrink, so it keeps them in a stored block.
Bytes Noise(std::size_t size) {
    Bytes noise(size);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return noise;
}

Bytes Patched(Bytes bytes, std::size_t at, std::vector<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes Flipped(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x10;
    return bytes;
}

Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string Said(const Bytes& packed) {
    const Expected<Inflated> inflated = Inflate(packed);
    if (!inflated) return "refused: " + inflated.error().detail;
    return fmt::format("{}, {} bytes", inflated->container, inflated->bytes.size());
}

// Gzip: a 10-byte header (flags at 3), deflate data, CRC-32 and length.
constexpr std::size_t kGzipFlags = 3, kGzipHeader = 10;
const Bytes kText(3000, 'a');

// `gzip` with the optional header fields: an extra field, a name, a
// comment and a header CRC, all before the deflate data.
Bytes WithHeaderFields(const Bytes& gzip) {
    Bytes out(gzip.begin(), gzip.begin() + kGzipHeader);
    out[kGzipFlags] = 0x02 | 0x04 | 0x08 | 0x10;
    out.insert(out.end(), {3, 0, 'x', 'y', 'z'});
    for (const char* text : {"disk.img", "a comment"}) out.insert(out.end(), text, text + std::strlen(text) + 1);
    out.insert(out.end(), {0xAB, 0xCD});
    return Joined(out, Bytes(gzip.begin() + kGzipHeader, gzip.end()));
}

// Zip of one entry named "a.img": its local header at 0 (flags at 6, method
// at 8), its data at 35, then the central directory's entry and the end
// record (22 bytes, the entry count at 10).
constexpr std::size_t kNameLength = 5, kCentralEntry = 46 + kNameLength, kEnd = 22;

Bytes OneFileZip(const Bytes& bytes = kText) {
    return Zipped({{"a.img", bytes}});
}

std::size_t Central(const Bytes& zip) {
    return zip.size() - kEnd - kCentralEntry;
}

// A central directory field at `at` of the entry, set to `value` (little-endian).
Bytes CentralField(std::size_t at, std::vector<std::uint8_t> value) {
    const Bytes zip = OneFileZip();
    return Patched(zip, Central(zip) + at, std::move(value));
}

struct CompressedRow {
    const char* label;
    Bytes (*make)();
    const char* said;
};

void PrintTo(const CompressedRow& row, std::ostream* out) {
    *out << row.label;
}

class CompressedImageTest : public ::testing::TestWithParam<CompressedRow> {};

TEST_P(CompressedImageTest, ComesToItsBytesOrItsReason) {
    EXPECT_EQ(Said(GetParam().make()), GetParam().said);
}

const CompressedRow kGzipRows[] = {
    {"sound", [] { return Gzipped(kText); }, "gzip, 3000 bytes"},
    {"empty", [] { return Gzipped({}); }, "gzip, 0 bytes"},
    {"every optional header field", [] { return WithHeaderFields(Gzipped(kText)); }, "gzip, 3000 bytes"},
    {"two members", [] { return Joined(Gzipped(kText), Gzipped(Bytes(10, 1))); }, "gzip, 3010 bytes"},
    {"padded with zeros", [] { return Joined(Gzipped(kText), Bytes(512, 0)); }, "gzip, 3000 bytes"},
    // Deflate cannot see a flipped bit in a stored block: only the CRC can.
    {"flipped bit in a stored block", [] { return Flipped(Gzipped(Noise(1000)), 100); },
     "refused: its gzip data cannot be inflated: its CRC-32 or length does not match"},
    {"CRC flipped",
     [] {
         const Bytes gzip = Gzipped(kText);
         return Flipped(gzip, gzip.size() - 8);
     },
     "refused: its gzip data cannot be inflated: its CRC-32 or length does not match"},
    {"length a byte long",
     [] {
         const Bytes gzip = Gzipped(kText);
         return Flipped(gzip, gzip.size() - 4);
     },
     "refused: its gzip data cannot be inflated: its CRC-32 or length does not match"},
    {"cut in its trailer",
     [] {
         Bytes gzip = Gzipped(kText);
         gzip.resize(gzip.size() - 3);
         return gzip;
     },
     "refused: its gzip data cannot be inflated: it ends early"},
    {"cut in its header",
     [] {
         return Bytes{0x1F, 0x8B, 8, 0, 0};
     },
     "refused: its gzip data cannot be read: its header is cut short"},
    {"name without its end", [] { return Bytes{0x1F, 0x8B, 8, 0x08, 0, 0, 0, 0, 0, 3, 'a', 'b'}; },
     "refused: its gzip data cannot be read: its header is cut short"},
    {"not deflate", [] { return Patched(Gzipped(kText), 2, {7}); },
     "refused: its gzip data cannot be read: compression method 7 is not deflate"},
    {"reserved flag", [] { return Patched(Gzipped(kText), kGzipFlags, {0x20}); },
     "refused: its gzip data cannot be read: its header has flags no gzip stream sets"},
    {"a second member damaged",
     [] {
         return Joined(Gzipped(kText), Bytes{0x1F, 0x8B, 9});
     },
     "refused: its gzip data cannot be read: its header is cut short"},
    {"deflate data damaged", [] { return Patched(Gzipped(kText), kGzipHeader, {0xFF}); },
     "refused: its gzip data cannot be inflated: invalid block type"},
};

INSTANTIATE_TEST_SUITE_P(Gzip, CompressedImageTest, ::testing::ValuesIn(kGzipRows), CaseLabel<CompressedRow>);

const CompressedRow kZipRows[] = {
    {"sound", [] { return OneFileZip(); }, "zip, 3000 bytes"},
    {"with a folder",
     [] {
         return Zipped({{"disk/", {}}, {"disk/a.img", kText}});
     },
     "zip, 3000 bytes"},
    {"with a comment",
     [] {
         Bytes zip = OneFileZip();
         zip[zip.size() - 2] = 4;
         return Joined(zip, Bytes{'n', 'o', 't', 'e'});
     },
     "zip, 3000 bytes"},
    // Written as a stream, the local header leaves the sizes to a descriptor after the data.
    {"sizes only in the central directory", [] { return Patched(OneFileZip(), 14, Bytes(12, 0)); }, "zip, 3000 bytes"},
    {"stored",
     [] {
         return Zipped({{"a.img", kText, true}});
     },
     "zip, 3000 bytes"},
    {"stored, flipped bit",
     [] {
         return Flipped(Zipped({{"a.img", kText, true}}), 100);
     },
     "refused: its zip data cannot be inflated: its CRC-32 or length does not match"},
    {"CRC flipped", [] { return CentralField(16, {0x55}); },
     "refused: its zip data cannot be inflated: its CRC-32 or length does not match"},
    {"length a byte short",
     [] {
         return CentralField(24, {0xB7, 0x0B});
     },
     "refused: its zip data cannot be inflated: its CRC-32 or length does not match"},
    {"claims more than 8 MiB",
     [] {
         return CentralField(24, {1, 0, 0x80, 0});
     },
     "refused: it inflates to more than 8 MiB, more than the image of a floppy"},
    {"encrypted", [] { return CentralField(8, {1}); }, "refused: its zip data cannot be read: its file is encrypted"},
    {"bzip2", [] { return CentralField(10, {12}); },
     "refused: its zip data cannot be read: compression method 12 is neither stored nor deflate"},
    {"zip64",
     [] {
         return CentralField(20, {0xFF, 0xFF, 0xFF, 0xFF});
     },
     "refused: its zip data cannot be read: it is a zip64 archive"},
    {"local header elsewhere", [] { return CentralField(42, {1}); },
     "refused: its zip data cannot be read: its local header is missing"},
    {"data past its end",
     [] {
         return CentralField(20, {0xFF, 0xFF, 0x7F});
     },
     "refused: its zip data cannot be read: its file runs past its end"},
    {"one entry more than it has",
     [] {
         const Bytes zip = OneFileZip();
         return Patched(zip, zip.size() - kEnd + 10, {2});
     },
     "refused: its zip data cannot be read: its central directory is damaged"},
    {"directory past its end record",
     [] {
         const Bytes zip = OneFileZip();
         return Patched(zip, zip.size() - kEnd + 12, {0xFF, 0xFF});
     },
     "refused: its zip data cannot be read: its central directory lies outside it"},
    {"no end record", [] { return Bytes{'P', 'K', 3, 4, 0, 0}; },
     "refused: its zip data cannot be read: its central directory is missing"},
};

INSTANTIATE_TEST_SUITE_P(Zip, CompressedImageTest, ::testing::ValuesIn(kZipRows), CaseLabel<CompressedRow>);

TEST(CompressedImage, ItsFixturesAreWhatTheySay) {
    // Block type 0, stored, in the bits after the first block's final-block bit.
    EXPECT_EQ((Gzipped(Noise(1000))[kGzipHeader] >> 1) & 3, 0);
    const Bytes zip = OneFileZip();
    EXPECT_EQ(zip[35 - kNameLength], 'a');
    EXPECT_EQ(zip[Central(zip)], 'P');
    EXPECT_EQ(zip[Central(zip) + 46], 'a');
}

} // namespace
} // namespace tembrix
