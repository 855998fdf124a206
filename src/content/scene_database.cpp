#include "content/scene_database.h"

#include <memory>
#include <new>

namespace content {

namespace {
// About 27 MiB: held in static storage so that it is zero (untouched pages) from program start.
alignas(SceneDatabase) unsigned char storage[sizeof(SceneDatabase)];
SceneDatabase* construct() { return new (storage) SceneDatabase(); }
}  // namespace

SceneDatabase& scene = *construct();

void resetSceneDatabase() {
    std::destroy_at(&scene);
    new (&scene) SceneDatabase();
}

}  // namespace content
