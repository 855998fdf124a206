// The displacement map of a material, locked once per grid fill (or once per build
// when the build holds it across the six faces of a box).
#pragma once

#include <cstdint>

namespace mesh {

struct HeightMap {
    const uint8_t* bits;  // null: T reads 0 everywhere
    int32_t pitch;
};

// Locks level 0 of textureSlots[materialHeightMap[material]] when the texture holds
// the whole grid (gridColumns x gridRows pixels); otherwise the map reads as 0.
// Nested holds share one lock.
HeightMap holdHeightMap(uint8_t material);
void releaseHeightMap();

// T at the current grid counters: the last column and row wrap to the first.
uint8_t sampleHeight(const HeightMap& map);

}  // namespace mesh
