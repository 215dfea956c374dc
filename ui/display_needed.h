#pragma once

namespace tembrix {

// While it lives, Qt's messages are held back; should Qt give up for want
// of a display (its platform plugin would not start), the program says so
// in one line and exits 1, rather than aborting after a screenful of the
// plugin's text. Once the application is made, the messages held back go
// where they would have gone.
class DisplayNeeded {
public:
    explicit DisplayNeeded(const char* program);
    ~DisplayNeeded();
    DisplayNeeded(const DisplayNeeded&) = delete;
    DisplayNeeded& operator=(const DisplayNeeded&) = delete;
};

} // namespace tembrix
