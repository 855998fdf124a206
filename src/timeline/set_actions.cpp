// The actions that take effect at once: scene, camera, normal mode.
#include "content/scene_database.h"
#include "timeline/actions.h"
#include "timeline/timeline.h"

namespace timeline {

namespace {
using content::scene;
}

void setScene(const content::EventAction& action) {
    // A scene number past the 64 scenes would index past the tables: no switch.
    if (action.param0 >= content::kSceneCount) return;
    scene.currentScene = action.param0;
}

void setCamera(const content::EventAction& action) {
    scene.currentCameraIndex = action.param0;
    scene.currentCamera = scene.cameras[action.param0];
    state.cameraSlide.active = 0;
    state.cameraCapture.active = 0;
    state.cameraRide.active = 0;
}

void setNormalMode(const content::EventAction& action) {
    // A scene number past the 64 scenes would write past the object table.
    if (action.param0 >= content::kSceneCount) return;
    scene.objects[action.param0][action.param1].normalMode = action.param2;
}

}  // namespace timeline
