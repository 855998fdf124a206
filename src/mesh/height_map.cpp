/*
 * Shares one read-only texture lock between nested holds and reads height bytes through it. The
 * outermost hold chooses the texture, inner holds get the same map back whatever material they
 * name, and the last release unlocks.
 */
#include "mesh/height_map.h"

#include "content/scene_database.h"
#include "mesh/mesh_builder.h"
#include "texgen/generator.h"

namespace mesh {

namespace {
struct Hold {
    int depth;
    gfx::Texture* texture;  // the locked texture, null when none is locked
    HeightMap map;
};
Hold hold;
}  // namespace

HeightMap holdHeightMap(uint8_t material) {
    // The depth rises even when no texture gets locked, so a hold that returns a null map needs
    // its release too.
    if (hold.depth++ > 0) return hold.map;
    hold.texture = nullptr;
    hold.map = {nullptr, 0};
    const int32_t slot = content::scene.materialHeightMap[material];
    if (slot < 0 || slot >= texgen::kSlotCount) return hold.map;
    gfx::Texture* texture = texgen::gen.textureSlots[slot];
    if (!texture) return hold.map;
    // The sample reads pixels (column, row) below the grid size.
    if (double(texture->width()) < builder.gridColumns ||
        double(texture->height()) < builder.gridRows)
        return hold.map;
    gfx::D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, gfx::D3DLOCK_READONLY) != gfx::D3D_OK)
        return hold.map;
    hold.texture = texture;
    hold.map = {static_cast<const uint8_t*>(locked.pBits), locked.Pitch};
    return hold.map;
}

void releaseHeightMap() {
    // A release without a hold is ignored, so the depth stays at or above 0.
    if (hold.depth == 0 || --hold.depth > 0) return;
    if (hold.texture) hold.texture->UnlockRect(0);
    hold.texture = nullptr;
    hold.map = {nullptr, 0};
}

uint8_t sampleHeight(const HeightMap& map) {
    if (!map.bits) return 0;
    const int c = builder.column < builder.gridColumns ? int(builder.column) : 0;
    const int r = builder.row < builder.gridRows ? int(builder.row) : 0;
    // Takes the first of a pixel's 4 bytes: pitch 1024, row 2, column 3 reads byte 2060.
    return map.bits[r * map.pitch + 4 * c];
}

}  // namespace mesh
