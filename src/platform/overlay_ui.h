// Dear ImGui drawn over the picture of the show window, on the window's own GL
// context (the authoring player's overlay), and a GPU timer for its frame graph.
#pragma once

#include <cstdint>

namespace platform {

// Starts ImGui on `window`, whose GL context must be current (the device's).
// False when the GL backend cannot start.
bool openOverlay(void* window);
void closeOverlay();
// Around a change of GL context (the device made again): drops what the overlay
// keeps in the old context (its textures included), then makes it in the new one.
void releaseOverlayGraphics();
bool restoreOverlayGraphics();

// Frame: begin, then ImGui calls, then draw: into the framebuffer bound now (the
// device's back buffer, before Present), which is width x height pixels.
void beginOverlayFrame(int width, int height);
void drawOverlayFrame();

// A texture for ImGui::Image from RGBA pixels (rows top first); freed by
// freeOverlayTextures or closeOverlay.
void* overlayTexture(const uint8_t* rgba, int width, int height);
void freeOverlayTextures();

// The backdrop: a copy of the picture in the framebuffer bound now (width x
// height), kept on the GPU, to draw the overlay over again while the show stands
// still. overlayBackdrop is its texture, rows bottom first, or null.
void keepOverlayBackdrop(int width, int height);
void* overlayBackdrop();

// GPU time of the work between startGpuTimer and stopGpuTimer, as measured a few
// frames ago (the result arrives late); negative when the GL cannot tell.
void startGpuTimer();
void stopGpuTimer();
double lastGpuMs();

}  // namespace platform
