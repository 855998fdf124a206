// The video encoder: the `ffmpeg` program, started without a shell from an argument
// vector, reading raw frames on its standard input and the sound track from a
// memory file, writing H.264 video and AAC sound.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tool {

// x264's speed against size: a preset name and a constant rate factor. The
// default keeps up with drawing on two cores at little cost in quality; the file
// is larger than a slower preset's.
struct EncoderQuality {
    std::string preset = "superfast";
    int crf = 20;
};

// The frames travel to ffmpeg on a thread of their own, so that drawing the next
// frame and encoding go on at the same time.
struct VideoEncoder {
    std::string name;  // the video's file name, for messages
    int pid = -1;
    int frames = -1;  // write end of ffmpeg's standard input
    int audio = -1;   // memory file holding the sound track
    int width = 0, height = 0;

    static constexpr int kBuffers = 3;
    std::vector<uint8_t> buffers[kBuffers];
    std::mutex mutex;
    std::condition_variable changed;
    int64_t filled = 0, written = 0;  // frames handed over, frames written
    bool closing = false;
    bool broken = false;      // a write failed: ffmpeg is gone
    double writeSeconds = 0;  // time the writer spent handing frames to ffmpeg
    std::thread writer;

    ~VideoEncoder();  // lets the writer finish when a failure ends the export early
};

// Fails the tool, naming what is missing, unless `ffmpeg` is on PATH and has the
// libx264 and aac encoders.
void checkVideoEncoders();

// Starts ffmpeg for width x height B, G, R, A frames at fps, with `pcm` (16-bit
// stereo 44 100 Hz) as the sound track, writing `output` (the temporary file that
// becomes encoder.name).
void openVideoEncoder(VideoEncoder& encoder, const std::string& output, int width, int height,
                      int fps, const EncoderQuality& quality, const std::vector<uint8_t>& pcm);
// The buffer for the next frame (width * height * 4 bytes, bottom row first), once
// the writer is done with it; fails the tool if ffmpeg has stopped.
uint8_t* nextVideoFrame(VideoEncoder& encoder);
// Hands the frame filled in the buffer nextVideoFrame gave to the writer.
void queueVideoFrame(VideoEncoder& encoder);
// Ends the input and waits for ffmpeg; fails the tool if it failed.
void closeVideoEncoder(VideoEncoder& encoder);

}  // namespace tool
