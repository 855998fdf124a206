// The start-up the player does before its dialog, for tests that load the
// built-in show headless: clock, empty tables, default camera, work memory,
// font, the built-in content.
#pragma once

#include <cstdint>

#include "content/scene_database.h"
#include "content/show_data.h"
#include "platform/ticks.h"
#include "shell/frame_driver.h"
#include "texgen/generator.h"
#include "timeline/timeline.h"

inline void prepareBuiltInShow(uint32_t virtualTicks) {
    platform::useVirtualTicks(virtualTicks);
    content::resetSceneDatabase();
    timeline::resetTimelineState();
    content::scene.currentCamera = content::kDefaultCamera;
    texgen::reserveGeneratorMemory();
    shell::reserveCaptureBuffer();
    content::loadBuiltInFont();
    content::useBuiltInContent();
}
