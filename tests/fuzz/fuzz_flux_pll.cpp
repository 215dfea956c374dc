// Any flux, as 16-bit intervals after a byte that picks the clock and the
// loop: the cells stay within their bound and the sectors found in them
// are of the sizes their IDs give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "disk/flux_pll.h"
#include "disk/mfm_track.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<std::uint32_t> intervals;
    for (std::size_t i = 1; i + 1 < size; i += 2) intervals.push_back(std::uint32_t{data[i]} << 8 | data[i + 1]);
    const double tickNs = 25.0 * ((data[0] & 7) + 1);
    double cell = FindCellTicks(intervals, tickNs);
    if (cell == 0) cell = 80.0 / ((data[0] & 7) + 1); // a 2 us cell at whatever tick
    const PackedCells cells = FluxCells(intervals, cell, data[0] & 0x80 ? kSteadyPll : kQuickPll);
    if (cells.count > kMaxFluxCells || cells.bytes.size() != (cells.count + 7) / 8) std::abort();
    for (const MfmSector& sector : DecodeMfmTrack(cells))
        if (sector.sizeCode > kMaxMfmSizeCode || sector.bytes.size() != std::size_t{128} << sector.sizeCode)
            std::abort();
    return 0;
}
