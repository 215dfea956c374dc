#pragma once

#include <string>

#include "engine/error.h"
#include "engine/format0.h"

namespace tembrix {

struct ConversionReport;

// One line for people: what went wrong, with which file, and the system's
// reason. Both front-ends say every error this way.
std::string Describe(const Error& error);

// "SONG is damaged (WHAT): FILE holds what could be converted"; empty when
// the song read soundly.
std::string DescribeDamage(const ConversionReport& report);

// "SONG: format 0 cannot keep Track 1 (port 0) and Track 5 (port 1) apart:
// both play on channel 4".
std::string DescribePortClash(const std::string& song, const PortClash& clash);

} // namespace tembrix
