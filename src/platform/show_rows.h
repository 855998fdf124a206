// The rows of each catalogue whose procedures a program links. Each catalogue's
// run-time copy takes only the rows listed here; a row left out does nothing, as a
// number without a row does, and its procedure is not linked. Every program links
// every row, except those built for one show alone (the intro build's players and
// tool): they are compiled with RIZIVIZ_SHOW_ROWS naming a header, written by
// riziviz-datac from the compiled show, that lists the rows it uses.
#pragma once

#include <cstdint>

namespace platform {

// Rows 0..63 of one catalogue, one bit each.
struct RowSet {
    uint64_t bits = ~uint64_t(0);
    constexpr bool has(int row) const { return row >= 0 && row < 64 && (bits >> row & 1) != 0; }
};

struct ShowRows {
    RowSet textureOperators, modifierTypes, shapeKinds, replicatorModes, actionTypes, synthUnits;
};

}  // namespace platform

#ifdef RIZIVIZ_SHOW_ROWS
#include RIZIVIZ_SHOW_ROWS  // platform::kShowRows
#else
namespace platform {
constexpr ShowRows kShowRows{};
}  // namespace platform
#endif
