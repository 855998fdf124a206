// Operator 9: photographs a scene of the show into the texture being built by
// drawing one frame of it and copying the frame driver's read-back into layer 1.
#include "content/scene_database.h"
#include "render/renderer.h"
#include "shell/frame_driver.h"
#include "texgen/operators.h"

namespace texgen {

void sceneCapture(OperatorRecord& op) {
    using content::scene;
    const int sceneIndex = op.opArgs[0];
    const int cameraIndex = op.opArgs[1] & 255;
    // Numbers from 128 draw nothing. So do 64..127: the tables hold 64 scenes, and
    // such a number would index past them.
    if (sceneIndex >= content::kSceneCount) return;
    // A texture with more texels than the read-back buffer holds would be copied from
    // past its end.
    const int n = gen.textureSize;
    if (int64_t(n) * n > shell::kCaptureTexels) return;

    const uint8_t savedScene = scene.currentScene;
    const content::CameraRecord savedCamera = scene.currentCamera;
    const int32_t savedCameraIndex = scene.currentCameraIndex;
    shell::frameDriver.captureSlot = gen.currentSlot;
    scene.captureActive = 1;
    scene.currentScene = uint8_t(sceneIndex);
    scene.currentCamera = scene.cameras[cameraIndex];
    scene.currentCameraIndex = cameraIndex;
    const int32_t savedHideMarkers = render::renderer.hideMarkers;
    render::renderer.hideMarkers = 1;

    shell::renderFrame();

    render::renderer.hideMarkers = savedHideMarkers;
    const uint32_t* captured = shell::frameDriver.captureBuffer;
    uint8_t* target = layer(1);
    if (captured) {
        for (int64_t i = 0; i < int64_t(n) * n; ++i) {
            const uint32_t texel = captured[i];
            target[4 * i + 0] = uint8_t(texel);
            target[4 * i + 1] = uint8_t(texel >> 8);
            target[4 * i + 2] = uint8_t(texel >> 16);
        }
    }
    scene.currentCamera = savedCamera;
    scene.currentScene = savedScene;
    scene.currentCameraIndex = savedCameraIndex;
    scene.captureActive = 0;
}

}  // namespace texgen
