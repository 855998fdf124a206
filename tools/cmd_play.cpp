// riziviz-tool play: the show in a window without the setup dialog, from any show
// time, with pause, seeking and a content source that reloads when it changes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "capture/show_runner.h"
#include "capture/song_audio.h"
#include "cli.h"
#include "content/scene_database.h"
#include "platform/audio_output.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "shell/player.h"
#include "source/lexer.h"
#include "synth/sequencer.h"
#include "synth/synth.h"

namespace tool {

namespace {

const char kUsage[] =
    "usage: riziviz-tool play [--from S] [--windowed] [--size WxH] [--loop]\n"
    "                         [--content BLOB | --watch SRC] [--song DIR]\n"
    "Plays the show with its music from show time S (default 0): the timeline is\n"
    "replayed up to S at once and the music starts at S. Keys: space pauses, left\n"
    "and right seek 5 s, F prints frames per second on the terminal, Esc quits.\n"
    "  --windowed      a window instead of full screen\n"
    "  --size WxH      picture size (default 800x600)\n"
    "  --loop          start again from S when the show ends\n"
    "  --content BLOB  compiled content file instead of the built-in show\n"
    "  --watch SRC     compile the content source SRC, and again whenever it changes,\n"
    "                  restarting the show at the same time in the same window; a\n"
    "                  source with errors prints them and the last good show plays on\n"
    "  --song DIR      compiled song directory instead of the built-in song\n";

constexpr double kSeekMs = 5000.0;
constexpr double kShowEndMs = kShowEndSeconds * 1000.0;
constexpr uint32_t kBufferFrames = uint32_t(synth::kSongBufferBytes / synth::kFrameBytes);
// Song frames rendered beyond the playback start before the sound starts: the
// playable part is published once a frame, so the lead covers slow frames too.
constexpr uint32_t kSoundLead = synth::kSampleRate;

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sound: the song renders once, on its own thread, into the song buffer; playback
// starts at any frame of it, reading only frames the render has reached.
struct Sound {
    bool available = true;  // false once the song thread or the device failed
    bool playing = false;
    uint32_t start = 0;  // song frame playback started at
    std::atomic<uint32_t> published{0};

    void publish() {
        const uint32_t written = synth::framesWritten.load(std::memory_order_acquire);
        published.store(written > start ? written - start : 0, std::memory_order_release);
    }

    void stop() {
        if (playing) platform::stopAudioOutput();
        playing = false;
    }

    void startAt(double showMs) {
        stop();
        if (!available) return;
        start = uint32_t(audioFrameOf(int64_t(showMs), 1000));
        // The song must be ahead of the picture: wait for the render to pass the start.
        const uint32_t needed = std::min(start + kSoundLead, synth::kFrames);
        while (synth::framesWritten.load(std::memory_order_acquire) < needed)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        publish();
        platform::AudioSource source;
        source.buffer = synth::songBuffer + size_t(start) * synth::kFrameBytes;
        source.frames = kBufferFrames - start;
        source.published = &published;
        source.writtenFrames = start < synth::kFrames ? synth::kFrames - start : 0;
        playing = platform::startAudioOutput(source);
        if (!playing) {
            available = false;
            std::fprintf(stderr, "riziviz-tool: no sound device, playing silently\n");
        }
    }
};

struct Player {
    void* window = nullptr;
    int width = 800, height = 600;
    ShowData data;
    FrameGrid grid;
    Sound sound;
    double anchorShowMs = 0;  // show time at anchorWallMs
    double anchorWallMs = 0;
    double drawnMs = 0;  // show time of the last frame
    bool paused = false;
    bool redraw = true;  // draw once more while paused
    bool showFps = false;

    double showMs() const {
        return paused ? anchorShowMs : anchorShowMs + (wallMs() - anchorWallMs);
    }
    void anchor(double ms) {
        anchorShowMs = ms;
        anchorWallMs = wallMs();
    }

    // The show from its start to `ms` at once, then on from there in real time.
    void seek(double ms) {
        ms = std::clamp(ms, 0.0, kShowEndMs);
        restartShow();
        grid = FrameGrid{};
        replayTo(grid, uint32_t(ms));
        drawnMs = ms;
        anchor(ms);
        redraw = true;
        if (!paused) sound.startAt(ms);
    }

    void togglePause() {
        const double ms = showMs();
        paused = !paused;
        anchor(ms);
        if (paused)
            sound.stop();
        else
            sound.startAt(ms);
    }

    void load() {
        loadShow(data, window, width, height, gfx::D3DMULTISAMPLE_NONE);
        startShow();
    }
};

// The content source's modification time, or nothing when it cannot be read.
std::filesystem::file_time_type modified(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

int runPlay(int argc, char** argv) {
    const Args args = parseArgs(argc, argv, 1, {"from", "size", "content", "watch", "song"},
                                {"help", "windowed", "loop"});
    const std::string problem = args.has("content") && args.has("watch")
                                    ? "give --content or --watch, not both"
                                    : unexpectedArgument(args, 0);
    if (const int status = usageStatus(args, kUsage, problem); status >= 0) return status;
    Player player;
    if (args.has("size")) parseSize(args.get("size"), player.width, player.height);
    const double fromMs = args.seconds("from", 0.0) * 1000.0;
    if (!(fromMs >= 0 && fromMs <= kShowEndMs)) fail("--from must lie between 0 and 138 seconds");
    const bool windowed = args.flag("windowed"), loop = args.flag("loop");
    const std::string watched = args.get("watch");
    player.data = readShowData(args.get("content"), args.get("song"));
    auto watchedTime = modified(watched);
    if (!watched.empty()) {
        try {
            player.data.contentFile = compileContentFile(watched);
        } catch (const SourceError& e) {
            fail(e.what());
        }
    }

    if (!platform::startVideo()) fail(platform::videoStartFailure());
    player.window =
        platform::createHiddenWindow(shell::kShowTitle, player.width, player.height, nullptr);
    if (!player.window) fail("cannot open a window");
    player.load();
    platform::showWindow(player.window);
    platform::placeWindow(player.window, player.width, player.height, !windowed);
    if (!windowed) platform::hideCursor();

    synth::synth.song = player.data.song();
    if (!platform::startDetachedThread(synth::renderSong, synth::songBuffer)) {
        player.sound.available = false;
        std::fprintf(stderr, "riziviz-tool: no thread to render the song, playing silently\n");
    }
    std::fprintf(stderr, "space: pause  left/right: seek 5 s  F: frames per second  Esc: quit\n");
    player.seek(fromMs);

    double nextWatch = wallMs() + 250, fpsStart = wallMs();
    int fpsFrames = 0;
    for (bool running = true; running;) {
        player.sound.publish();
        if (platform::eventWaiting()) {
            const platform::WindowEvent event = platform::takeEvent();
            if (event.kind == platform::EventKind::kQuit ||
                event.kind == platform::EventKind::kCloseRequest)
                running = false;
            if (event.kind != platform::EventKind::kKeyDown) continue;
            switch (event.key) {
                case platform::Key::kEscape:
                    running = false;
                    break;
                case platform::Key::kSpace:
                    player.togglePause();
                    break;
                case platform::Key::kLeft:
                    player.seek(player.showMs() - kSeekMs);
                    break;
                case platform::Key::kRight:
                    player.seek(player.showMs() + kSeekMs);
                    break;
                case platform::Key::kF:
                    player.showFps = !player.showFps;
                    fpsStart = wallMs();
                    fpsFrames = 0;
                    break;
                default:
                    break;
            }
            continue;
        }

        if (!watched.empty() && wallMs() >= nextWatch) {
            nextWatch = wallMs() + 250;
            const auto time = modified(watched);
            if (time != watchedTime) {
                watchedTime = time;
                try {
                    player.data.contentFile = compileContentFile(watched);
                    // Same window, same show time; the music plays on.
                    unloadShow();
                    player.load();
                    const double ms = player.showMs();
                    player.grid = FrameGrid{};
                    replayTo(player.grid, uint32_t(ms));
                    player.drawnMs = ms;
                    player.redraw = true;
                    std::fprintf(stderr, "%s: reloaded at %.1f s\n", watched.c_str(), ms / 1000.0);
                } catch (const SourceError& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                }
            }
        }

        double ms = player.showMs();
        if (ms > kShowEndMs) {
            if (!loop) break;
            player.seek(fromMs);
            ms = fromMs;
        }
        if (player.paused && !player.redraw) {
            platform::waitForEvent(20);
            continue;
        }
        // The clock only moves forward between seeks.
        ms = std::max(ms, player.drawnMs);
        drawShowFrame(player.grid, uint32_t(ms));
        player.drawnMs = ms;
        player.redraw = false;
        ++fpsFrames;
        if (player.showFps && !player.paused && wallMs() - fpsStart >= 1000) {
            std::fprintf(stderr, "%.1f frames/s at %.1f s\n",
                         fpsFrames * 1000 / (wallMs() - fpsStart), ms / 1000);
            fpsStart = wallMs();
            fpsFrames = 0;
        }
    }
    player.sound.stop();
    unloadShow();
    platform::stopPlatform();
    return 0;
}

}  // namespace tool
