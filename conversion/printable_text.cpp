/*
 * Escapes text byte by byte; doubling the backslash keeps a literal "\x1B" in the text distinct
 * from an escaped byte.
 */
#include "conversion/printable_text.h"

namespace tembrix {

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            printable += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            printable += c;
        } else {
            printable += "\\x";
            // High half first: byte 0x1B gives '1', then 'B'.
            printable += kHex[byte >> 4];
            printable += kHex[byte & 0x0F];
        }
    }
    return printable;
}

} // namespace tembrix
