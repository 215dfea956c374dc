#include "cli/progress_line.h"

namespace tembrix {

void ProgressLine::Show(const std::string& text) {
    if (!shown_) return;
    Clear();
    stream_ << text << std::flush;
    width_ = text.size();
}

void ProgressLine::Clear() {
    if (width_ == 0) return;
    // Spaces rather than an erase sequence: any terminal understands them.
    stream_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}

} // namespace tembrix
