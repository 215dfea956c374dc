#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/damage.h"
#include "engine/disk_warning.h"
#include "engine/error.h"
#include "engine/format0.h"

namespace tembrix {

struct BatchTally;
class DiskConversion;
struct ConversionReport;

// One line for people: what went wrong, with which file, and the system's
// reason. Both front-ends say every error this way.
std::string Describe(const Error& error);

// What a host says when its drive holds no sequencer disk.
std::string DescribeMissingDisk();

// One phrase for one value: "track 2 ends early, at byte 600", "cylinder 3
// head 1 sector 5: bad CRC". Events left out of several tracks are said
// together by the list's words below.
std::string DescribeDamage(const Damage& damage);

// What a song's damage says, one phrase after another joined by "; ": the
// disk's first, after the name of the `file` they were found in
// ("tnb00001.sng: 1 sector could not be read (zero-filled)"), then the
// song's, events left out in one phrase for all tracks. Empty when none.
std::string DescribeDamage(const DamageList& damage, std::string_view file);

// "SONG is damaged (WHAT): FILE holds what could be converted"; empty when
// the song read soundly.
std::string DescribeDamage(const ConversionReport& report);

// "cylinder 3 head 1 sector 5".
std::string DescribeSector(SectorAddress sector);

// A run of damaged sectors by its place on the disk: "cylinder 3 head 1
// sector 5: bad CRC", "cylinder 0 head 0 sectors 2 to 4: missing"; empty
// for a value that is no run of sectors.
std::string DescribeSectorRun(const Damage& run);

// Each of `runs` so, leaving out what is no run of sectors.
std::vector<std::string> DescribeSectorRuns(const DamageList& runs);

// "TNB00001.SNG: cylinder 3 head 1 sector 5, cylinder 3 head 1 sector 6":
// the sectors of the song that only merging revolutions gave; empty when none.
std::string DescribeRecovered(const ConversionReport& report);

// One phrase for one warning: "2 sectors of its second FAT could not be
// read (the first is sound there)".
std::string DescribeWarning(const DiskWarning& warning);

// The disk's own warnings in one line after its `location`, "disk.img: A;
// B", as a disk's listing gives them; empty when none.
std::string DescribeDiskWarning(const DiskWarnings& warnings, std::string_view location);

// The lines a disk opened for conversion warns with: its own warnings in one,
// then one for a damaged directory file.
std::vector<std::string> DescribeWarnings(const DiskConversion& disk);

// "3 converted, 0 unchanged, 1 damaged, 1 kept, 0 failed, 2 skipped", with
// `made` ("converted", "to convert" in a dry run, "rendered") first: how
// every front-end sums up a disk's batch.
std::string DescribeTally(const BatchTally& tally, std::string_view made);

// "1 song", "3 disks": a count as every sum-up says it.
std::string DescribeCount(std::uint64_t count, std::string_view thing);

// "SONG: format 0 cannot keep Track 1 (port 0) and Track 5 (port 1) apart:
// both play on channel 4".
std::string DescribePortClash(const std::string& song, const PortClash& clash);

} // namespace tembrix
