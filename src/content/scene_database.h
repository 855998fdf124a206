// The process-wide tables that describe the whole show: scenes of objects with
// their modifier lists and replication settings, cameras, materials with their
// texture-stage and height-map companions, the event track, the snapshots the
// timeline starts its transitions from, and the show clock.
#pragma once

#include <cstdint>

#include "gfx/d3d_types.h"

namespace content {

constexpr int kSceneCount = 64;
constexpr int kObjectsPerScene = 256;
constexpr int kModifiersPerObject = 64;
constexpr int kCameraCount = 256;
constexpr int kMaterialCount = 256;
constexpr int kEventCapacity = 256;
constexpr int kActionsPerEvent = 16;
constexpr double kShowEndMs = 138000.0;

struct ObjectRecord {
    int16_t posX;
    int16_t posY;
    int16_t posZ;
    int16_t sizeA;
    int16_t sizeB;
    int16_t sizeC;
    uint8_t kind;
    uint8_t columns;
    uint8_t rows;
    uint8_t texRepeatU;
    uint8_t texRepeatV;
    uint8_t material;
    uint8_t texture;
    uint8_t blendMode;
    uint8_t normalMode;
    uint8_t parent;
    uint8_t linkType;
};

struct Modifier {
    int16_t p0, p1, p2, p3, p4;
    uint8_t type;
};

struct ModifierList {
    uint8_t modifierCount;
    Modifier modifiers[kModifiersPerObject];
};

struct ObjectReplicator {
    uint8_t mode;
    uint8_t copies;
    int16_t spacing;
    int16_t seed;
};

struct CameraRecord {
    double targetX, targetY, targetZ;
    double eyeX, eyeY, eyeZ;
    double roll;
    double zoom;
};

struct EventAction {
    uint8_t type;
    uint8_t durationMinutes;
    uint8_t durationSeconds;
    uint16_t durationMs;
    uint8_t param0, param1, param2, param3, param4, param5;
};

struct EventRecord {
    uint8_t minutes;
    uint8_t seconds;
    uint16_t milliseconds;
    uint8_t actionCount;
    EventAction actions[kActionsPerEvent];
};

// Texture slot for stage 1 or 2: byte 0 the slot, byte 1 the stage mode.
struct MaterialStage {
    uint8_t slot;
    uint8_t mode;
};

using ObjectTable = ObjectRecord[kSceneCount][kObjectsPerScene];
using ModifierTable = ModifierList[kSceneCount][kObjectsPerScene];

struct SceneDatabase {
    // A byte, but only 64 scenes: the drawing code indexes with currentScene & 63 so
    // that a stray number cannot reach past the tables.
    uint8_t currentScene;
    uint8_t objectCount[kSceneCount];
    uint8_t objectCursor[kSceneCount];
    ObjectTable objects;
    ModifierTable modifierLists;
    ObjectReplicator replicators[kSceneCount][kObjectsPerScene];

    CameraRecord cameras[kCameraCount];
    CameraRecord currentCamera;
    int32_t currentCameraIndex;

    gfx::D3DMATERIAL9 materials[kMaterialCount];
    int32_t materialHeightMap[kMaterialCount];
    int32_t materialHeightScale[kMaterialCount];
    MaterialStage materialStage1[kMaterialCount];
    MaterialStage materialStage2[kMaterialCount];

    uint8_t eventCount;
    EventRecord events[kEventCapacity];
    uint8_t eventFired[kEventCapacity];

    // Snapshots taken at show start.
    ObjectTable objectsBase;
    ObjectTable objectsInitial;
    ModifierTable modifierListsBase;
    ModifierTable modifierListsInitial;
    gfx::D3DMATERIAL9 materialsBase[kMaterialCount];
    gfx::D3DMATERIAL9 materialsInitial[kMaterialCount];
    int32_t materialHeightScaleBase[kMaterialCount];

    // Show clock.
    int32_t showStarted;
    int32_t showRunning;
    int32_t captureActive;
    double showStartTick;
    double showClockMs;
    int32_t animStartTick;
    double animPhase;
    int32_t animSpeed = 256;
};

// The one instance. Tests reset it with resetSceneDatabase().
extern SceneDatabase& scene;
void resetSceneDatabase();

constexpr CameraRecord kDefaultCamera{0, 0, 0, 0, 0, 100, 0, 1.0};

// The scene-by-object index of the flat tables (scene × 256 + object).
inline ObjectRecord& objectAt(int sceneIndex, int object) {
    return scene.objects[sceneIndex & 63][object & 255];
}

}  // namespace content
