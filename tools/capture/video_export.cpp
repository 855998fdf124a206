#include "capture/video_export.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "capture/song_audio.h"
#include "capture/video_encoder.h"
#include "cli.h"
#include "files.h"
#include "gfx/engine_device.h"
#include "progress.h"

namespace tool {

namespace {

// The first frame k with k / fps >= seconds (a hair of tolerance, so that 0.1 s at
// 30 fps is frame 3 and not 4).
int64_t firstFrameAtOrAfter(double seconds, int fps) {
    return int64_t(std::ceil(seconds * fps - 1e-6));
}

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

VideoResult exportVideo(const ShowData& data, const VideoSettings& s) {
    if (s.width % 2 || s.height % 2)
        fail("the encoder needs an even width and height (yuv420p); " + std::to_string(s.width) +
             "x" + std::to_string(s.height) + " is odd, try " +
             std::to_string(s.width + s.width % 2) + "x" + std::to_string(s.height + s.height % 2));
    if (s.fps < 1 || s.fps > 1000) fail("--fps must be 1 to 1000");
    if (!(s.from >= 0) || !(s.to <= 24 * 3600.0))
        fail("--from and --to must lie between 0 and 24 hours");
    const int64_t first = firstFrameAtOrAfter(s.from, s.fps);
    const int64_t end = firstFrameAtOrAfter(s.to, s.fps);
    if (end <= first) fail("no frame lies between --from and --to");
    checkVideoEncoders();
    // The place is checked before anything is rendered. ffmpeg writes the temporary
    // file, which becomes the video only when ffmpeg ends well; a stopped export
    // leaves no file.
    OutputFile output(s.output);

    loadShow(data, nullptr, s.width, s.height, gfx::D3DMULTISAMPLE_TYPE(s.samples));
    startShow();
    // The whole sound track first: ffmpeg reads it from a file as it needs it.
    const std::vector<uint8_t> pcm =
        renderSongSpan(data.song(), audioFrameOf(first, s.fps), audioFrameOf(end, s.fps));

    VideoResult result;
    VideoEncoder encoder;
    encoder.name = s.output;
    openVideoEncoder(encoder, output.writtenPath(), s.width, s.height, s.fps, s.quality, pcm);
    FrameGrid grid;
    grid.fps = s.fps;
    // What the frames before the first hand on (screen grabs) is made first; the
    // figures below count the exported frames only.
    replayTo(grid, gridTimeMs(s.fps, first));
    const double start = now();
    gfx::Device& device = *gfx::engineDevice;
    Progress progress("video", uint64_t(end - first), "frames");
    // The oldest queued read goes to the encoder: the GPU copies a frame while the
    // next ones are drawn, and ffmpeg encodes while this thread draws.
    auto passOldestFrame = [&] {
        double t = now();
        uint8_t* buffer = nextVideoFrame(encoder);
        result.waitSeconds += now() - t;
        t = now();
        device.finishFrameRead(buffer);
        result.readSeconds += now() - t;
        queueVideoFrame(encoder);
    };
    for (int64_t k = first; k < end; ++k) {
        const double t = now();
        drawShowFrame(grid, gridTimeMs(s.fps, k));
        result.drawSeconds += now() - t;
        if (device.queuedFrameReads() == gfx::kFrameReadsInFlight) passOldestFrame();
        const double r = now();
        device.startFrameRead();
        result.readSeconds += now() - r;
        if (s.progress) progress.update(uint64_t(k - first + 1));
    }
    while (device.queuedFrameReads() > 0) passOldestFrame();
    closeVideoEncoder(encoder);
    result.encodeSeconds = encoder.writeSeconds;
    output.commit();
    if (s.progress) progress.finish();
    unloadShow();

    result.frames = end - first;
    result.renderSeconds = now() - start;
    return result;
}

}  // namespace tool
