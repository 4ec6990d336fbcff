/*
 * Looks up single characters between CP932 and Unicode in the tables of the included .inc file.
 * Decoding indexes by byte, taking a second byte when the first is marked as a lead; encoding does
 * a binary search by code point. Neither keeps state.
 */
#include "platform/charset/Cp932Table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace lf::platform::cp932 {

namespace {

#include "Cp932Table.inc"

// The flag bit lies above U+10FFFF, so it can share an entry with a code point. Both sentinels
// contain that bit too, so test for them before calling Found.
constexpr uint32_t Invalid = 0xFFFFFFFFu, Lead = 0xFFFFFFFEu, Irreversible = 0x01000000u;

Character Found(uint32_t entry, size_t length) {
    return {Status::Ok, static_cast<char32_t>(entry & ~Irreversible), length, (entry & Irreversible) != 0};
}

}  // namespace

Character Decode(const unsigned char* in, size_t left) {
    const uint32_t single = Cp932Single[in[0]];
    if (single == Invalid) return {};
    if (single != Lead) return Found(single, 1);
    if (left < 2) return {Status::Incomplete};
    // Rows are numbered from 1 in Cp932LeadRow, hence the subtraction.
    const uint32_t pair = Cp932Double[Cp932LeadRow[in[0]] - 1][in[1]];
    if (pair == Invalid) return {};
    return Found(pair, 2);
}

Encoded Encode(char32_t code) {
    Encoded encoded;
    if (code > 0xFFFF) return encoded;
    const auto* end = std::end(Cp932FromUnicode);
    // Needs Cp932FromUnicode sorted by ascending codePoint.
    const auto* at = std::lower_bound(std::begin(Cp932FromUnicode), end, code,
                                      [](const Cp932Reverse& entry, char32_t c) { return entry.codePoint < c; });
    if (at == end || at->codePoint != code) return encoded;
    encoded.irreversible = at->irreversible;
    // Two-byte codes are stored lead byte high: 0x82A0 comes out as 82 A0.
    if (at->bytes < 0x100) {
        encoded.bytes[encoded.length++] = static_cast<unsigned char>(at->bytes);
    } else {
        encoded.bytes[encoded.length++] = static_cast<unsigned char>(at->bytes >> 8);
        encoded.bytes[encoded.length++] = static_cast<unsigned char>(at->bytes);
    }
    return encoded;
}

}  // namespace lf::platform::cp932
