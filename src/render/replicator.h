// The replicator: an object's replicator record makes the objects after it in the
// scene's table copies of it, laid out on a circle, in a row, with growing sizes,
// scattered, mirrored or with a lengthening modifier chain. Runs at the start of
// every pass, so copies always follow their source.
#pragma once

#include <cstdint>

namespace render {

// One copy being placed (defined with the modes).
struct Replica;
using PlaceFn = void (Replica::*)();

struct ReplicatorMode {
    const char* name;
    const char* layout;
    PlaceFn place;           // null: the copies keep the source's record and list
    int addedModifier = -1;  // the modifier type each copy gets after the source's list
};

constexpr int kReplicatorModeCount = 16;
// Modes 0..15 (16..255 copy the records and do nothing more).
extern const ReplicatorMode kReplicatorModes[kReplicatorModeCount];

// Rewrites the copies of every replicated object of currentScene.
void replicateObjects();

}  // namespace render
