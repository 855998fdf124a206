// The show as a video file: frame k drawn at show time k / fps on the virtual
// clock, read back and handed to the encoder, with the song cut to the same
// frames by sample counts.
#pragma once

#include <cstdint>
#include <string>

#include "capture/show_runner.h"
#include "capture/video_encoder.h"

namespace tool {

struct VideoSettings {
    std::string output;
    int width = 960, height = 720;
    int fps = 60;
    double from = 0.0, to = kShowEndSeconds;  // seconds; frames with from <= k / fps < to
    int samples = 0;                          // multisampling, 0 = none
    EncoderQuality quality;
    bool progress = true;
};

struct VideoResult {
    int64_t frames = 0;
    double renderSeconds = 0;  // wall time from the first frame to the encoder's end
    // Where the time went, each stage on its own clock: drawing (timeline included),
    // finishing reads of the drawn frames, waiting for a free encoder buffer, and the
    // writer's time handing frames to ffmpeg (which takes them as fast as it encodes).
    double drawSeconds = 0, readSeconds = 0, waitSeconds = 0, encodeSeconds = 0;
};

// Fails the tool on settings the encoder cannot take (odd sizes, empty range).
VideoResult exportVideo(const ShowData& data, const VideoSettings& settings);

}  // namespace tool
