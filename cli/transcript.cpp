/*
 * Collects what is written to two streams in one shared list of pieces, each marked with its
 * stream, so that playing back keeps the order between them.
 */
#include "cli/transcript.h"

namespace tembrix {

void Transcript::PlayBack(std::ostream& out, std::ostream& err) const {
    for (const Piece& piece : pieces_) (piece.toErr ? err : out) << piece.text;
    out.flush();
    err.flush();
}

Transcript::Buffer::int_type Transcript::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    xsputn(&character, 1);
    return c;
}

std::streamsize Transcript::Buffer::xsputn(const char* text, std::streamsize count) {
    // A new piece starts only when the stream changes: out, out, err makes two pieces.
    if (pieces_.empty() || pieces_.back().toErr != toErr_) pieces_.push_back({toErr_, {}});
    pieces_.back().text.append(text, static_cast<std::size_t>(count));
    return count;
}

} // namespace tembrix
