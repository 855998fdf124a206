// The show driven by the tools rather than by the player's loop: loaded on a
// device (headless or in a window), started on the virtual clock, and drawn at
// chosen show times. Every frame of a fixed grid (frame k at k * 1000 / fps ms,
// integer milliseconds) runs before the time drawn, so a picture depends only on
// the content, the size, the grid rate and the time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "gfx/d3d_types.h"
#include "source/song_source.h"

namespace tool {

constexpr double kShowEndSeconds = 138.0;

// Compiled data from files, or the built-in show when a path is empty.
struct ShowData {
    std::vector<uint8_t> contentFile;  // a checked blob file; empty: built-in content
    SongTablesData songFile;           // used when hasSongFile
    bool hasSongFile = false;

    synth::SongTables song() const;
};

// Reads --content and --song (either may be empty) and checks both the way their
// compilers would; fails the tool with the checker's message on bad data.
ShowData readShowData(const std::string& contentPath, const std::string& songDir);
// Compiles a content source into blob bytes; throws SourceError.
std::vector<uint8_t> compileContentFile(const std::string& path);

// Width x height from "WxH"; fails the tool on anything else.
void parseSize(const std::string& text, int& width, int& height);

// Everything after program start and before the first frame: memory, device on
// `window` (null: headless) at width x height, scene defaults, content and its
// textures, the warm-up. The show is not started. Fails the tool when the device
// cannot be made.
void loadShow(const ShowData& data, void* window, int width, int height,
              gfx::D3DMULTISAMPLE_TYPE samples);
// Drops the device and every table, so loadShow can run again (a reload).
void unloadShow();

// Starts the show silently on the virtual clock at tick 0 (scene 2 selected, as the
// player does) and keeps a copy of the started state for restartShow.
void startShow();
// Back to the state right after startShow, at show time 0.
void restartShow();

// The timeline's frame grid.
struct FrameGrid {
    int fps = 60;
    int64_t next = 0;  // first grid frame the timeline has not run yet
};

// Show time of grid frame k, in whole milliseconds.
inline uint32_t gridTimeMs(int fps, int64_t k) {
    return uint32_t(k * 1000 / fps);
}

// The grid frame nearest to a show time.
int64_t nearestGridFrame(double seconds, int fps);

// Runs every grid frame before `ms` not run yet, then leaves the clock at `ms`. The
// frames are replayed whole (timeline and drawing), so that what a frame hands on
// to later ones, such as the screen grabbed for feedback, is there at `ms`.
void replayTo(FrameGrid& grid, uint32_t ms);
// replayTo(ms), then one full frame at `ms` (timeline included).
void drawShowFrame(FrameGrid& grid, uint32_t ms);
// drawShowFrame without presenting it: the frame is left in the back buffer, for
// drawing over it before Present.
void drawShowPicture(FrameGrid& grid, uint32_t ms);
// One frame of scene `sceneIndex` through camera `cameraIndex`, no timeline.
void drawSceneFrame(int sceneIndex, int cameraIndex);

// The frame just drawn: width x height pixels, bytes B, G, R, A, top row first.
void readFrame(std::vector<uint8_t>& bgra);

// PNG of the frame just drawn, opaque (not committed).
void writeFramePng(OutputFile& output);

}  // namespace tool
