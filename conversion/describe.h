#pragma once

#include <string>

#include "engine/error.h"

namespace tembrix {

struct ConversionReport;

// One line for people: what went wrong, with which file, and the system's
// reason. Both front-ends say every error this way.
std::string Describe(const Error& error);

// "SONG is damaged (WHAT): FILE holds what could be converted"; empty when
// the song read soundly.
std::string DescribeDamage(const ConversionReport& report);

} // namespace tembrix
