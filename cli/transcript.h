#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace tembrix {

// What a run says on its two streams, held in the order it was said, to be
// played back on the real ones when its turn comes: runs that go on at the
// same time are then read one after another, whatever their timing.
class Transcript {
public:
    Transcript() : outBuffer_(pieces_, false), errBuffer_(pieces_, true), out_(&outBuffer_), err_(&errBuffer_) {}
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    std::ostream& Out() { return out_; }
    std::ostream& Err() { return err_; }

    void PlayBack(std::ostream& out, std::ostream& err) const;

private:
    struct Piece {
        bool toErr;
        std::string text;
    };

    class Buffer final : public std::streambuf {
    public:
        Buffer(std::vector<Piece>& pieces, bool toErr) : pieces_(pieces), toErr_(toErr) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        std::vector<Piece>& pieces_;
        bool toErr_;
    };

    std::vector<Piece> pieces_;
    Buffer outBuffer_, errBuffer_;
    std::ostream out_, err_;
};

} // namespace tembrix
