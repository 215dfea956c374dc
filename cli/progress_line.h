#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tembrix {

// One line of progress on a terminal, rewritten in place; does nothing when
// not shown. Clear() it before any other message goes to the same stream.
class ProgressLine {
public:
    ProgressLine(std::ostream& stream, bool shown) : stream_(stream), shown_(shown) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text);
    void Clear();

private:
    std::ostream& stream_;
    bool shown_;
    std::size_t width_ = 0;
};

} // namespace tembrix
