// GBK's three user-defined areas as Windows' code page 936 maps them: one to one onto the
// Private Use Area U+E000..U+E765, both ways. glibc's CP936 refuses these bytes, so the
// converters in codepage.cpp fall back to this table where iconv stops. Pure functions, any
// thread.
#pragma once

#include <cstdint>

namespace platform::gbk {

// An area: its leads, its trails (skipping 0x7F) and the first code point it maps to. Codes
// run lead-major, trail ascending.
struct UserArea {
    unsigned firstLead, lastLead, firstTrail, lastTrail;
    std::uint32_t firstCodePoint;
    unsigned TrailsPerLead() const { return lastTrail - firstTrail + 1 - (firstTrail <= 0x7F && 0x7F <= lastTrail); }
};

// AAA1..AFFE -> E000..E233, F8A1..FEFE -> E234..E4C5, A140..A7A0 -> E4C6..E765.
inline constexpr UserArea kUserAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
};

// The code point of the pair, or 0 when it lies in no user-defined area.
inline std::uint32_t DecodeUserDefined(unsigned lead, unsigned trail) {
    for (const UserArea& a : kUserAreas) {
        if (lead < a.firstLead || lead > a.lastLead || trail < a.firstTrail || trail > a.lastTrail || trail == 0x7F)
            continue;
        const unsigned column = trail - a.firstTrail - (trail > 0x7F && a.firstTrail < 0x7F);
        return a.firstCodePoint + (lead - a.firstLead) * a.TrailsPerLead() + column;
    }
    return 0;
}

// The pair (lead << 8 | trail) of a Private Use Area character, or 0 when it is in no area.
inline unsigned EncodeUserDefined(std::uint32_t codePoint) {
    for (const UserArea& a : kUserAreas) {
        const unsigned perLead = a.TrailsPerLead();
        const unsigned count = (a.lastLead - a.firstLead + 1) * perLead;
        if (codePoint < a.firstCodePoint || codePoint >= a.firstCodePoint + count) continue;
        const unsigned offset = codePoint - a.firstCodePoint;
        unsigned trail = a.firstTrail + offset % perLead;
        if (a.firstTrail < 0x7F && trail >= 0x7F) ++trail;
        return (a.firstLead + offset / perLead) << 8 | trail;
    }
    return 0;
}

}  // namespace platform::gbk
