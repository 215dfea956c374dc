#pragma once

#include <cstdint>
#include <span>

namespace tembrix {

// CRC-16 of `bytes`, most significant bit first, without reflection or a
// final xor: CCITT (0x1021 from 0xFFFF) guards MFM fields, 0xA097 from 0
// guards Teledisk's headers and sectors.
constexpr std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t polynomial, std::uint16_t crc) {
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ polynomial : crc << 1);
    }
    return crc;
}

inline constexpr std::uint16_t kCcittPolynomial = 0x1021;
inline constexpr std::uint16_t kCcittInitial = 0xFFFF;
inline constexpr std::uint16_t kTelediskPolynomial = 0xA097;

constexpr std::uint16_t CrcCcitt(std::span<const std::uint8_t> bytes, std::uint16_t crc = kCcittInitial) {
    return Crc16(bytes, kCcittPolynomial, crc);
}

constexpr std::uint16_t CrcTeledisk(std::span<const std::uint8_t> bytes) {
    return Crc16(bytes, kTelediskPolynomial, 0);
}

} // namespace tembrix
