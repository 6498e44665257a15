#pragma once
// Inside Auto: telling line art on a transparent ground from a solid subject.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace palvorn {

// Whether cells that are opaque in eighths (0..8 each) hold thin structures
// only: fewer than three in ten of the cells with any opaque eighth are at
// least half opaque. Then the subject is every cell with an opaque eighth,
// so that thin lines are not lost to the transparency around them.
inline bool thinOnly(const std::vector<std::uint8_t>& eighths)
{
    std::size_t some = 0, most = 0;
    for (std::uint8_t e : eighths) {
        some += e >= 1;
        most += e >= 4;
    }
    return some > 0 && most * 10 < some * 3;
}

}  // namespace palvorn
