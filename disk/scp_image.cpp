/*
 * Opens an SCP flux file and presents its tracks to the flux decoder. OpenScpImage checks the
 * header, reads the table of track offsets and has PlaceTracks give each used slot a cylinder and
 * head. ScpTracks then loads one track for each Read and turns its cells into flux intervals
 * counted in ticks. A bad header or table ends the open with an error, while a revolution that
 * cannot be read is only skipped.
 */
#include "disk/scp_image.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "disk/big_endian_word.h"
#include "disk/flux_image.h"
#include "disk/flux_pll.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::size_t kTrackHeaderBytes = 4;
constexpr std::size_t kRevolutionEntryBytes = 12;
constexpr double kBaseTickNs = 25;

enum class Sides { Both, First, Second };

struct TrackEntry {
    std::uint32_t offset = 0;
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
};

class ScpTracks final : public FluxTracks {
public:
    ScpTracks(ImageReader& file, std::vector<TrackEntry> entries, unsigned revolutions, unsigned cellBits,
              double tickNs)
        : file_(file), entries_(std::move(entries)), revolutions_(revolutions), cellBits_(cellBits), tickNs_(tickNs) {}

    std::size_t Count() const override { return entries_.size(); }
    unsigned Cylinders() const override {
        unsigned cylinders = 0;
        for (const TrackEntry& entry : entries_) cylinders = std::max(cylinders, entry.cylinder + 1u);
        return cylinders;
    }
    std::string Name() const override { return "SCP"; }

    // Gives nothing when the track header cannot be read, does not start with TRK, or leads to no
    // revolution with data. `index` must be below Count().
    std::optional<FluxTrack> Read(std::size_t index) override {
        const TrackEntry& entry = entries_[index];
        // The track header has an entry for each revolution the file header gives, so 5 of them
        // make 4 + 5 * 12 = 64 bytes, and the ReadLe32 calls below stay inside it.
        std::vector<std::uint8_t> header(kTrackHeaderBytes + revolutions_ * kRevolutionEntryBytes);
        if (!file_.ReadAt(entry.offset, header) || header[0] != 'T' || header[1] != 'R' || header[2] != 'K')
            return std::nullopt;
        FluxTrack track{entry.cylinder, entry.head, tickNs_, {}};
        std::vector<std::uint8_t> bytes;
        for (unsigned r = 0; r < revolutions_; ++r) {
            const std::size_t at = kTrackHeaderBytes + r * kRevolutionEntryBytes;
            // The cap bounds the buffer that a corrupt count could ask for; a longer revolution is
            // cut at that many cells.
            const std::uint32_t count = std::min<std::uint32_t>(*ReadLe32(header, at + 4), kMaxFluxCells);
            // Data offsets count from the track's own header, not from the start of the file; the
            // sum is made in 64 bits so that it cannot wrap.
            const std::uint64_t dataAt = std::uint64_t{entry.offset} + *ReadLe32(header, at + 8);
            if (count == 0) continue; // some writers leave trailing revolutions empty
            bytes.resize(std::size_t{count} * cellBits_ / 8);
            if (!file_.ReadAt(dataAt, bytes)) continue; // cut short
            track.revolutions.push_back(Intervals(bytes));
        }
        if (track.revolutions.empty()) return std::nullopt;
        return track;
    }

private:
    // Big-endian cells; a 0 carries the counter's overflow into the next.
    std::vector<std::uint32_t> Intervals(std::span<const std::uint8_t> bytes) const {
        const std::size_t width = cellBits_ / 8;
        std::vector<std::uint32_t> intervals(bytes.size() / width);
        // Overflows are rare: a plain pass, which the compiler can widen,
        // and the carrying one only for a revolution that has them.
        std::uint32_t zeros = 0;
        if (width == 2) {
            // Four cells a word; a cell of 0 shows as a borrow into its top bit.
            constexpr std::uint64_t kOnes = 0x0001000100010001;
            constexpr std::uint64_t kTops = 0x8000800080008000;
            std::uint64_t zeroTops = 0;
            std::size_t i = 0;
            for (; i + 4 <= intervals.size(); i += 4) {
                const std::uint64_t word = LoadBe64(bytes.data() + 2 * i);
                // Taking 1 from a cell of 0 borrows and sets its top bit, while `~word` drops
                // cells whose top bit was set already. The borrow can also flag a cell of 1 just
                // above a 0, so the bits tell only that some cell is 0, not which.
                zeroTops |= (word - kOnes) & ~word & kTops;
                intervals[i] = static_cast<std::uint32_t>(word >> 48);
                intervals[i + 1] = static_cast<std::uint32_t>(word >> 32 & 0xFFFF);
                intervals[i + 2] = static_cast<std::uint32_t>(word >> 16 & 0xFFFF);
                intervals[i + 3] = static_cast<std::uint32_t>(word & 0xFFFF);
            }
            zeros = zeroTops != 0;
            for (; i < intervals.size(); ++i) {
                intervals[i] = std::uint32_t{bytes[2 * i]} << 8 | bytes[2 * i + 1];
                zeros |= intervals[i] == 0;
            }
        } else {
            for (std::size_t i = 0; i < intervals.size(); ++i) {
                intervals[i] = bytes[i];
                zeros |= intervals[i] == 0;
            }
        }
        if (zeros == 0) return intervals;
        std::size_t kept = 0;
        std::uint32_t carry = 0;
        // A 0 stands for a full turn of the counter, 65536 ticks for 16-bit cells and 256 for
        // 8-bit ones: the 16-bit cells 0, 0, 5 become the one interval 131077.
        const std::uint32_t overflow = 1u << cellBits_;
        for (const std::uint32_t value : intervals) {
            if (value == 0) {
                carry += overflow;
                continue;
            }
            // The list can be packed in place because `kept` never runs ahead of the value being
            // read.
            intervals[kept++] = value + carry;
            carry = 0;
        }
        // Zeros at the very end have no later value to join, so their ticks are dropped.
        intervals.resize(kept);
        return intervals;
    }

    // Borrowed, so the file must outlive this object.
    ImageReader& file_;
    std::vector<TrackEntry> entries_;
    unsigned revolutions_;
    unsigned cellBits_;
    double tickNs_;
};

// Where each track of the table lies on the disk. Files of one side number
// their tracks either as both-sided ones do or by cylinder alone, which
// shows in whether the other side's numbers are used.
std::vector<TrackEntry> PlaceTracks(const std::vector<std::uint32_t>& offsets, Sides sides) {
    bool oddUsed = false;
    bool evenUsed = false;
    for (std::size_t n = 0; n < offsets.size(); ++n)
        if (offsets[n] != 0) (n % 2 ? oddUsed : evenUsed) = true;
    // With only the first side present, both-sided numbering would use even slots alone, so a used
    // odd slot shows counting by cylinder: slot 3 is then cylinder 3, not cylinder 1 of head 1.
    const bool byCylinder = (sides == Sides::First && oddUsed) || (sides == Sides::Second && evenUsed);
    std::vector<TrackEntry> entries;
    for (std::size_t n = 0; n < offsets.size(); ++n) {
        if (offsets[n] == 0) continue;
        TrackEntry entry{offsets[n], static_cast<std::uint8_t>(byCylinder ? n : n / 2),
                         static_cast<std::uint8_t>(byCylinder ? 0 : n % 2)};
        if (sides == Sides::Second) entry.head = 1;
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

Expected<std::unique_ptr<ImageReader>> OpenScpImage(ImageReader& file) {
    std::vector<std::uint8_t> header(kScpHeaderBytes);
    if (!file.ReadAt(0, header))
        return UnsoundImage(fmt::format("it is {} bytes, too short for an SCP header", file.Size()));
    if (!std::equal(kScpSignature.begin(), kScpSignature.end(), header.begin()))
        return UnsoundImage("it has no SCP signature");
    const unsigned revolutions = header[5];
    const unsigned widthByte = header[9];
    const unsigned cellBits = widthByte == 0 ? 16 : widthByte;
    const unsigned headsByte = header[10];
    if (revolutions == 0) return UnsoundImage("its SCP header gives 0 revolutions");
    if (cellBits != 8 && cellBits != 16)
        return UnsoundImage(fmt::format("its SCP header gives {}-bit cells, not 8 or 16", cellBits));
    if (headsByte > 2) return UnsoundImage(fmt::format("its SCP header gives heads {}, not 0, 1 or 2", headsByte));

    // Some writers keep the table only as long as their tracks: it ends
    // where the first track begins.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(std::min<std::uint64_t>(
        kScpTrackSlots * 4, file.Size() > kScpHeaderBytes ? file.Size() - kScpHeaderBytes : 0)));
    // A table of 10 bytes is trimmed to 8, two whole entries, so that each ReadLe32 below has its
    // four bytes.
    table.resize(table.size() / 4 * 4);
    if (table.empty() || !file.ReadAt(kScpHeaderBytes, table))
        return UnsoundImage("it ends before its SCP track table");
    std::vector<std::uint32_t> offsets;
    std::uint64_t firstTrack = file.Size();
    for (std::size_t n = 0; n < table.size() / 4 && kScpHeaderBytes + n * 4 < firstTrack; ++n) {
        offsets.push_back(*ReadLe32(table, n * 4));
        // Each offset past the header can only pull the table's end in: if the lowest is 32, the
        // loop stops after 4 entries, as 16 + 4 * 4 = 32. Offsets inside the header, 0 among them,
        // are passed over, or an unused slot would end the table at once.
        if (offsets.back() >= kScpHeaderBytes) firstTrack = std::min<std::uint64_t>(firstTrack, offsets.back());
    }
    for (std::uint32_t& offset : offsets)
        if (offset < kScpHeaderBytes) offset = 0; // nothing lies over the header
    const Sides sides = headsByte == 1 ? Sides::First : headsByte == 2 ? Sides::Second : Sides::Both;
    // The tick length is a multiple of 25 ns: a header byte of 0 gives 25 ns, and 1 gives 50 ns.
    ScpTracks tracks(file, PlaceTracks(offsets, sides), revolutions, cellBits, kBaseTickNs * (header[11] + 1));
    if (tracks.Count() == 0) return UnsoundImage("its SCP track table names no track");
    return DecodeFluxImage(tracks);
}

} // namespace tembrix
