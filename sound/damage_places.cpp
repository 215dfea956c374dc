/*
 * Recovers track numbers from the text of a damage report. DamagedTracks cuts the text at each ";
 * ", and AddPlace keeps the parts whose subject, the words before " ends early", is the setup
 * track or a track from 1 to 8.
 */
#include "sound/damage_places.h"

#include <charconv>

namespace tembrix {

namespace {

// These must match the wording of SongReader::ReadFromSource and the `what` given to it, or the
// damage gets no place.
constexpr std::string_view kEndsEarly = " ends early";
constexpr std::string_view kSetupTrack = "the setup track";
constexpr std::string_view kTrack = "track ";

// One "; "-separated part of the damage, as the conversion joins them.
void AddPlace(std::string_view part, std::vector<DamagedTrack>& places) {
    const std::size_t end = part.find(kEndsEarly);
    if (end == std::string_view::npos) return;
    const std::string_view subject = part.substr(0, end);
    if (subject == kSetupTrack) {
        places.push_back({0, std::string(part)});
        return;
    }
    if (subject.substr(0, kTrack.size()) != kTrack) return;
    const std::string_view number = subject.substr(kTrack.size());
    int track = 0;
    const auto [at, error] = std::from_chars(number.data(), number.data() + number.size(), track);
    // All of the rest must be the number: "track 2" passes, "track 2x" and "track 9" do not.
    if (error == std::errc() && at == number.data() + number.size() && track >= 1 && track <= 8)
        places.push_back({track, std::string(part)});
}

} // namespace

std::vector<DamagedTrack> DamagedTracks(std::string_view damage) {
    std::vector<DamagedTrack> places;
    while (!damage.empty()) {
        const std::size_t next = damage.find("; ");
        AddPlace(damage.substr(0, next), places);
        if (next == std::string_view::npos) break;
        damage.remove_prefix(next + 2);
    }
    return places;
}

} // namespace tembrix
