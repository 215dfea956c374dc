// Text and numbers on their way into a JSON document.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "cli/disk_text.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "cli/rounded_number.h"

namespace tembrix {
namespace {

// Follows text and numbers through the helpers that prepare them for JSON. Each TextCase sends one
// byte string through the path and the disk-text conversion, then through WriteJson and a parser,
// which must return the same text. The remaining tests fix the exact output: escapes, the order of
// keys, null for an empty message, and rounded numbers that read the same as text and as JSON.
struct TextCase {
    const char* what;
    std::string bytes;
    std::string asPath; // PathAsUtf8
    std::string asDisk; // DiskTextAsUtf8
};

// Every byte above 0x7F as its Latin-1 code point, written out by hand:
// 0xC3 0xA9 is U+00C3 U+00A9, "C3 83 C2 A9".
const TextCase kTextCases[] = {
    {"plain ASCII", "disk 1.img", "disk 1.img", "disk 1.img"},
    {"empty", "", "", ""},
    {"control bytes pass as they are", "a\x01\x1b\x7f", "a\x01\x1b\x7f", "a\x01\x1b\x7f"},
    {"2-byte sequence", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
    {"3-byte sequence", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xC3\xA2\xC2\x82\xC2\xAC"},
    {"4-byte sequence", "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E", "\xC3\xB0\xC2\x9D\xC2\x84\xC2\x9E"},
    {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xC3\xB4\xC2\x8F\xC2\xBF\xC2\xBF"},
    {"lone Latin-1 byte", "caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"overlong 2-byte slash", "\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC3\x80\xC2\xAF"},
    {"overlong 3-byte slash", "\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF", "\xC3\xA0\xC2\x80\xC2\xAF"},
    {"overlong 4-byte slash", "\xF0\x80\x80\xAF", "\xC3\xB0\xC2\x80\xC2\x80\xC2\xAF",
     "\xC3\xB0\xC2\x80\xC2\x80\xC2\xAF"},
    {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
    {"byte above 0xF4", "\xF5\x80\x80\x80", "\xC3\xB5\xC2\x80\xC2\x80\xC2\x80", "\xC3\xB5\xC2\x80\xC2\x80\xC2\x80"},
    {"0xFF", "\xFF", "\xC3\xBF", "\xC3\xBF"},
    {"truncated at the end", "a\xE2\x82", "a\xC3\xA2\xC2\x82", "a\xC3\xA2\xC2\x82"},
    {"truncated before ASCII", "\xE2\x82z", "\xC3\xA2\xC2\x82z", "\xC3\xA2\xC2\x82z"},
    {"lone continuation byte", "\x80", "\xC2\x80", "\xC2\x80"},
    // One bad byte anywhere: the whole path is taken byte by byte.
    {"valid then invalid", "\xC3\xA9\xFF", "\xC3\x83\xC2\xA9\xC3\xBF", "\xC3\x83\xC2\xA9\xC3\xBF"},
};

// The two conversions differ only for valid UTF-8 beyond ASCII: a path keeps it, while disk text
// turns each high byte into two. For invalid input both columns agree.
TEST(JsonText, PathsStayAsTheyAreWhenUtf8AndDiskTextIsLatin1) {
    for (const TextCase& c : kTextCases) {
        EXPECT_EQ(PathAsUtf8(c.bytes), c.asPath) << c.what;
        EXPECT_EQ(DiskTextAsUtf8(c.bytes), c.asDisk) << c.what;
        // Whatever came in, the writer must take it and give it back.
        for (const std::string& text : {PathAsUtf8(c.bytes), DiskTextAsUtf8(c.bytes)}) {
            // The JSON library reports an error on invalid UTF-8, so a conversion that let a bad
            // byte through would fail here as well.
            std::ostringstream out;
            WriteJson(out, {{"text", text}});
            EXPECT_EQ(nlohmann::json::parse(out.str())["text"], text) << c.what;
        }
    }
}

TEST(JsonText, TheWriterEscapesControlCharactersAndQuotes) {
    std::ostringstream out;
    WriteJson(out, {{"name", "a\x01\x1b\n\t\"\\z"}, {"path", "\xC3\x9C"}});
    EXPECT_EQ(out.str(), "{\n"
                         "  \"name\": \"a\\u0001\\u001b\\n\\t\\\"\\\\z\",\n"
                         "  \"path\": \"\xC3\x9C\"\n"
                         "}\n");
}

TEST(JsonText, DocumentsStartWithTheSchema) {
    // The ordered type keeps keys as they were inserted, which makes the exact text below
    // predictable and puts the schema first.
    nlohmann::ordered_json document = JsonDocument();
    document["disk"] = "d";
    document["warning"] = MessageOrNull("");
    // The byte 0xFF is not UTF-8, so it must arrive as C3 BF, its Latin-1 reading.
    document["damage"] = MessageOrNull("cannot read \xFF");
    EXPECT_EQ(document.dump(), "{\"schema\":1,\"disk\":\"d\",\"warning\":null,\"damage\":\"cannot read \xC3\xBF\"}");
}

// The JSON number must read as the text does, digit for digit: scripts
// written against earlier output compare them as text too.
TEST(JsonText, RoundedNumbersAreWrittenAsTheTextShowsThem) {
    // 60e6 / 666666 is about 90.00009, which is 90.00 at two decimals and loses its trailing zeros
    // to become "90". 1.005, 0.285 and 2.675 are stored slightly below their written value, so
    // they round down. A tiny negative number gives "0" without a sign, and NaN and infinity give
    // null because JSON has no such numbers.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {60e6 / 666666, 2, "90"},
        {60e6 / 888888, 2, "67.5"},
        {4.0, 3, "4"},
        {9.33333333, 3, "9.333"},
        {7.97916666, 3, "7.979"},
        {1.005, 2, "1"},
        {0.285, 2, "0.28"},
        {2.675, 2, "2.67"},
        {-0.0001, 2, "0"},
        {-1.5, 1, "-1.5"},
        {123456789.125, 3, "123456789.125"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "null"},
        {std::numeric_limits<double>::infinity(), 2, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedNumber(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(RoundedJsonNumber(c.value, c.decimals).dump(), c.text) << c.value;
    }
    // A whole result must be held as an integer, since the library would write a floating-point 90
    // as "90.0" and the text would differ.
    EXPECT_TRUE(RoundedJsonNumber(90.00009, 2).is_number_integer());
    EXPECT_TRUE(RoundedJsonNumber(67.50006, 2).is_number_float());
}

} // namespace
} // namespace tembrix
