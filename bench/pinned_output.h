#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tembrix {

// FNV-1a over 64 bits, continued from `hash`: enough to tell one output from another.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes, std::uint64_t hash = 0xcbf29ce484222325);

// What the benchmark inputs convert to. Faster code must write the very same
// bytes; a change meant to write other bytes updates these.
inline constexpr std::uint64_t kNoOverlapSongChecksum = 0x755e5cff52441e4c;
inline constexpr std::uint64_t kAllOverlapSongChecksum = 0x5e9b08f08e7c3134;
inline constexpr std::uint64_t kWholeDiskChecksum = 0x8d0e0bec57d9fe05; // the files in slot order

// Throws, naming the checksum found, when `found` is not `pinned`.
void RequirePinned(const std::string& what, std::uint64_t found, std::uint64_t pinned);

} // namespace tembrix
