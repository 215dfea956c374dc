#pragma once

#include <array>
#include <streambuf>

namespace tembrix {

// A stream buffer over a file descriptor (standard output) that keeps the
// errno of its first failed write, so that a failure long before the end
// can still be named. Line by line for a terminal, in blocks otherwise; once
// a write failed, it takes nothing more.
class DescriptorOutput final : public std::streambuf {
public:
    DescriptorOutput(int fd, bool lineByLine);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // 0 while every write went through.
    int FirstError() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

private:
    bool Drain();

    int fd_;
    bool lineByLine_;
    int error_ = 0;
    std::array<char, 4096> buffer_{};
};

} // namespace tembrix
