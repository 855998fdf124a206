// The video encoder: the `ffmpeg` program, started without a shell from an argument
// vector, reading raw frames on its standard input and the sound track from a
// memory file, writing H.264 video and AAC sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct VideoEncoder {
    std::string name;  // the video's file name, for messages
    int pid = -1;
    int frames = -1;  // write end of ffmpeg's standard input
    int audio = -1;   // memory file holding the sound track
};

// Fails the tool, naming what is missing, unless `ffmpeg` is on PATH and has the
// libx264 and aac encoders.
void checkVideoEncoders();

// Starts ffmpeg for width x height B, G, R, A frames (top row first) at fps, with
// `pcm` (16-bit stereo 44 100 Hz) as the sound track, writing `output` (the
// temporary file that becomes encoder.name).
void openVideoEncoder(VideoEncoder& encoder, const std::string& output, int width, int height,
                      int fps, const std::vector<uint8_t>& pcm);
void writeVideoFrame(VideoEncoder& encoder, const uint8_t* bgra, size_t bytes);
// Ends the input and waits for ffmpeg; fails the tool if it failed.
void closeVideoEncoder(VideoEncoder& encoder);

}  // namespace tool
