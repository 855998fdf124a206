#include "shell/warm_up.h"

#include <cstring>

#include "content/scene_database.h"
#include "gfx/engine_device.h"
#include "platform/random.h"
#include "shell/frame_driver.h"

namespace shell {

using content::scene;

void warmUpShow() {
    if (!gfx::engineDevice) return;
    // The show start overwrites the Base snapshots right after this, so they hold
    // the loaded tables meanwhile.
    std::memcpy(scene.objectsBase, scene.objects, sizeof scene.objects);
    std::memcpy(scene.modifierListsBase, scene.modifierLists, sizeof scene.modifierLists);
    std::memcpy(scene.materialsBase, scene.materials, sizeof scene.materials);
    uint8_t objectCount[content::kSceneCount];
    std::memcpy(objectCount, scene.objectCount, sizeof objectCount);
    const platform::Random random = platform::randomState;
    const uint8_t currentScene = scene.currentScene;
    const content::CameraRecord currentCamera = scene.currentCamera;
    const content::CameraRecord spareCamera = scene.cameras[255];
    const int32_t cameraIndex = scene.currentCameraIndex;

    for (int s = 0; s < content::kSceneCount; ++s) {
        if (objectCount[s] == 0) continue;
        scene.currentScene = uint8_t(s);
        drawFrame();
    }
    // A GL may only queue that drawing (a browser's does) and do the work, compiling
    // included, when something waits for it: reading the frame back waits now.
    gfx::Surface* target = nullptr;
    gfx::D3DLOCKED_RECT locked;
    if (gfx::engineDevice->GetRenderTarget(0, &target) == gfx::D3D_OK && target &&
        target->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY) == gfx::D3D_OK)
        target->UnlockRect();

    std::memcpy(scene.objects, scene.objectsBase, sizeof scene.objects);
    std::memcpy(scene.modifierLists, scene.modifierListsBase, sizeof scene.modifierLists);
    std::memcpy(scene.materials, scene.materialsBase, sizeof scene.materials);
    std::memcpy(scene.objectCount, objectCount, sizeof objectCount);
    platform::randomState = random;
    scene.currentScene = currentScene;
    scene.currentCamera = currentCamera;
    scene.cameras[255] = spareCamera;
    scene.currentCameraIndex = cameraIndex;
}

}  // namespace shell
