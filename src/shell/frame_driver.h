// The frame driver: one complete frame. The timeline advances the show, the base
// states are set, the frame is cleared, the current scene is drawn once per pass
// object (or once when it has none) through the camera, light and object stages,
// presented, and, while a scene capture runs, read back into captureBuffer.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kCaptureBufferBytes = 3 << 20;
constexpr int kCaptureTexels = kCaptureBufferBytes / 4;

struct FrameDriver {
    int32_t passCount;
    int32_t passScene[255];
    int32_t passCamera[256];
    int32_t captureSlot;
    uint32_t* captureBuffer;  // E x E texels, bottom row first
};

extern FrameDriver frameDriver;

// Reserves captureBuffer once and hands the texture generator the scene capture
// (operator 9 draws its frame through renderFrame).
void reserveCaptureBuffer();

void renderFrame();
// The frame up to EndScene, left in the back buffer: not presented, not read back.
void drawFrame();
// Whether renderFrame, with the timeline already run, would copy the screen into a
// texture (a screen grab in the scene or in one of its passes): the one way the
// picture of a shown frame reaches later frames.
bool frameGrabsScreen();
void setProjection();
// animPhase for the tick count now, with the animSpeed the last build left.
void updateAnimPhase();

}  // namespace shell
