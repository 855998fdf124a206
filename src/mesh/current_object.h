// The object the builder works on: objectCursor[currentScene] of currentScene. The
// scene number is kept inside the 64 scenes whatever the timeline left in it.
#pragma once

#include "content/scene_database.h"

namespace mesh {

inline int currentSceneIndex() {
    return content::scene.currentScene & (content::kSceneCount - 1);
}
inline uint8_t& currentCursor() {
    return content::scene.objectCursor[currentSceneIndex()];
}
inline const content::ObjectRecord& sceneObject(uint8_t object) {
    return content::scene.objects[currentSceneIndex()][object];
}
inline const content::ModifierList& sceneModifiers(uint8_t object) {
    return content::scene.modifierLists[currentSceneIndex()][object];
}

}  // namespace mesh
