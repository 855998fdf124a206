// The authoring overlay of `riziviz-tool play`: timeline bar, the show now, the
// textures, the current scene's objects and the song's tracks, drawn with Dear
// ImGui over the show's picture after the frame, never into it. Each panel has
// its own file; this is what they share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/mixing_desk.h"
#include "authoring/play_clock.h"
#include "source/content_source.h"

namespace tool {

constexpr int kFrameHistory = 300;  // frame times kept for the graph (5 s at 60 fps)
constexpr int kSmallWidth = 1024;   // smaller windows start with the overlay hidden
constexpr int kSmallHeight = 700;
constexpr float kTimelineHeight = 112;

// What the player asks for after an overlay frame.
struct OverlayRequests {
    double seekMs = -1;  // >= 0: go to this show time
    bool togglePause = false;
    bool speedChanged = false;
    bool mixChanged = false;  // mute or solo changed: the song renders again
};

struct Overlay {
    bool visible = false;
    int width = 0, height = 0;  // the picture's size

    // The show's content as source: operator lists, modifier lists, source lines.
    ContentSource source;
    std::string sourceFile;  // the --watch file, or "" (no lines to point at)
    std::string error;       // the last failed reload, "file:line: message"

    // Each texture slot as images (null: empty slot), rebuilt on every load: its
    // colour opaque, its colour with its alpha, its alpha as grey.
    std::vector<void*> opaqueImages;
    std::vector<void*> blendedImages;
    std::vector<void*> alphaImages;
    int selectedTexture = -1;
    int textureView = 0;      // which of the three the large view shows
    int selectedObject = -1;  // of the current scene
    int pressMs = -1;         // where a press on the bar seeked to
    int dragMs = -1;          // where the pointer has dragged to since

    // Frame statistics of the frames drawn last.
    float cpuMs[kFrameHistory] = {};
    float gpuMs[kFrameHistory] = {};
    bool gpuTimed = false;  // the GL gave a time at least once
    int historyNext = 0;
    uint64_t drawCalls = 0;
    uint64_t triangles = 0;

    MixingDesk* desk = nullptr;
};

// Takes the textures of the loaded show as images (call after every load).
void takeTextureImages(Overlay& overlay);
// Adds one frame's times to the graph (gpuMs < 0: unknown).
void recordFrame(Overlay& overlay, double cpuMs, double gpuMs, uint64_t drawCalls,
                 uint64_t triangles);

// Draws the whole overlay into the current ImGui frame.
OverlayRequests drawOverlay(Overlay& overlay, PlayClock& clock, double showMs);

// The panels.
void drawTimelineBar(Overlay& overlay, PlayClock& clock, double showMs, OverlayRequests& out);
void drawNowPanel(Overlay& overlay, double showMs);
void drawTexturePanel(Overlay& overlay);
void drawObjectPanel(Overlay& overlay);
void drawSongPanel(Overlay& overlay, double showMs, OverlayRequests& out);
// The picked object's wireframe over the picture.
void outlineSelectedObject(const Overlay& overlay);
// Builds object `object` of the current scene into the mesh builder as the frame
// just drawn built it, and leaves the show's state as the frame left it.
void buildOutline(int object);

// The show time of a point on the bar: [0, width) spans the whole show, on the
// 60 fps grid so that a paused frame there is the one `frame --time` draws.
double barTimeMs(float x, float width);
float barX(double ms, float width);

}  // namespace tool
