// riziviz-tool play: the show in a window without the setup dialog, from any show
// time, with pause, seeking, a content source that reloads when it changes, and
// the authoring overlay over the picture.
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "authoring/mixing_desk.h"
#include "authoring/overlay.h"
#include "capture/show_runner.h"
#include "capture/song_audio.h"
#include "cli.h"
#include "content/scene_database.h"
#include "content/show_data.h"
#include "gfx/device.h"
#include "gfx/engine_device.h"
#include "platform/audio_output.h"
#include "platform/overlay_ui.h"
#include "platform/window.h"
#include "shell/player.h"
#include "source/lexer.h"
#include "synth/sequencer.h"
#include "synth/synth.h"

namespace tool {

namespace {

// The text repeats values that live in code: the 5 s seek step is kSeekMs and the 800x600 default
// comes from the fields of Player. Change them together.
const char kUsage[] =
    "usage: riziviz-tool play [--from S] [--windowed] [--size WxH] [--loop]\n"
    "                         [--content BLOB | --watch SRC] [--song DIR]\n"
    "Plays the show with its music from show time S (default 0): the timeline is\n"
    "replayed up to S at once and the music starts at S. Keys: space pauses, left\n"
    "and right seek 5 s, Tab or F1 shows the authoring overlay, F prints frames per\n"
    "second on the terminal, Esc quits.\n"
    "The overlay (shown at start in windows of 1024 x 700 and more) has the timeline\n"
    "(click or drag to seek; A and B or [ and ] set a loop; play speed 0.25x to 2x,\n"
    "the music plays at 1x only), the show now with frame times, the textures, the\n"
    "scene's objects (a picked one is outlined) and the song's tracks (mute, solo:\n"
    "the song renders again) with level meters. With the overlay hidden the picture\n"
    "is the show's own, as `frame` draws it.\n"
    "  --windowed      a window instead of full screen\n"
    "  --size WxH      picture size (default 800x600)\n"
    "  --loop          start again from S when the show ends\n"
    "  --content BLOB  compiled content file instead of the built-in show\n"
    "  --watch SRC     compile the content source SRC, and again whenever it changes,\n"
    "                  restarting the show at the same time in the same window; a\n"
    "                  source with errors shows them and the last good show plays on\n"
    "  --song DIR      compiled song directory instead of the built-in song\n";

constexpr double kSeekMs = 5000.0;
constexpr double kShowEndMs = kShowEndSeconds * 1000.0;
// Capacity of the song buffer in frames. This is kept apart from synth::kFrames, the length of the
// rendered song: the playback source is given both, each counted from its start frame.
constexpr uint32_t kBufferFrames = uint32_t(synth::kSongBufferBytes / synth::kFrameBytes);
// Song frames rendered beyond the playback start before the sound starts: the
// playable part is published once a frame, so the lead covers slow frames too.
constexpr uint32_t kSoundLead = synth::kSampleRate;

// Read from the steady clock, so a change of the system time cannot make the show jump. Only
// differences between two readings mean anything.
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sound: the song renders on its own thread into the song buffer; playback starts
// at any frame of it once the render has passed that frame, reading only frames
// the render has reached. The picture does not wait for it.
struct Sound {
    bool available = true;  // false once the song thread or the device failed
    bool playing = false;
    bool pending = false;  // start as soon as the render is far enough
    uint32_t start = 0;    // song frame playback started at
    // Frames ready to play, counted from `start` and not from the beginning of the song. The audio
    // source is given its address, so this object must stay in place while sound plays.
    std::atomic<uint32_t> published{0};

    // Turns the render's absolute frame count into one relative to `start`. With start at 1000,
    // 1500 written frames publish 500, while 800 publish 0, because the unsigned subtraction would
    // otherwise wrap to a huge count.
    void publish() {
        const uint32_t written = synth::framesWritten.load(std::memory_order_acquire);
        published.store(written > start ? written - start : 0, std::memory_order_release);
    }

    // Also cancels a start that is still pending, so after this call poll() does nothing until
    // startSoon() is called again.
    void stop() {
        if (playing) platform::stopAudioOutput();
        playing = pending = false;
    }

    // Only records the wish; poll() opens the device later. Stopping first lets a seek during
    // playback begin again at the new place, and once `available` is false the request is dropped.
    void startSoon() {
        stop();
        pending = available;
    }

    // Starts a pending playback at show time `showMs` once the song is there.
    void poll(double showMs) {
        if (!pending) return;
        // The start frame comes from the show time now, not from when the sound was requested, so
        // sound that had to wait for the render joins the picture where it has got to.
        const uint32_t from = uint32_t(audioFrameOf(int64_t(showMs), 1000));
        // The target is capped at the song's length, since the render never passes it. A start 100
        // frames before the end waits for synth::kFrames, not for a full second of lead that would
        // never come.
        if (synth::framesWritten.load(std::memory_order_acquire) <
            std::min(from + kSoundLead, synth::kFrames))
            return;
        pending = false;
        // `start` must be set before publish(), which subtracts it, and both must precede
        // startAudioOutput, or the device could begin with a count that belongs to the previous
        // start.
        start = from;
        publish();
        platform::AudioSource source;
        source.buffer = synth::songBuffer + size_t(start) * synth::kFrameBytes;
        source.frames = kBufferFrames - start;
        source.published = &published;
        // A start at or past the end of the song leaves no written frames; the test keeps the
        // unsigned subtraction from wrapping.
        source.writtenFrames = start < synth::kFrames ? synth::kFrames - start : 0;
        playing = platform::startAudioOutput(source);
        if (!playing) {
            available = false;
            std::fprintf(stderr, "riziviz-tool: no sound device, playing silently\n");
        }
    }
};

// Everything that lasts for the whole run: the loaded show, its replay position, the clock, the
// sound and the overlay. The clock decides the show time, and the picture and the sound both
// follow it, so each jump in time has to re-anchor the clock and then call followWithSound().
struct Player {
    void* window = nullptr;
    int width = 800, height = 600;
    ShowData data;
    // How far the show has been replayed. It is reset together with the show itself, in seek() and
    // reload(), so that replayTo() runs again from the start.
    FrameGrid grid;
    Sound sound;
    PlayClock clock;
    double drawnMs = 0;  // show time of the last frame
    bool redraw = true;  // draw once more while paused
    bool showFps = false;
    bool overlayOpen = false;
    bool fullScreen = false;
    Overlay overlay;
    // runPlay lends this pointer to the overlay, and drawOverlayOver reads the mute and solo
    // choices from it when a mix change is requested.
    std::unique_ptr<MixingDesk> desk = std::make_unique<MixingDesk>();

    double showMs() const { return clock.showMs(wallMs()); }

    // Restarts the sound even if it is already playing, because each caller has just changed the
    // time, the speed, the pause state or the song.
    void followWithSound() {
        if (clock.soundFollows())
            sound.startSoon();
        else
            sound.stop();
    }

    // The show from its start to `ms` at once, then on from there.
    void seek(double ms) {
        // Seek keys may ask for a time outside the show: left at 3 s asks for -2000 ms and lands
        // on 0.
        ms = std::clamp(ms, 0.0, kShowEndMs);
        restartShow();
        grid = FrameGrid{};
        replayTo(grid, uint32_t(ms));
        drawnMs = ms;
        // Anchored after the replay with a fresh wall time, so the time the replay took does not
        // count as show time.
        clock.anchor(ms, wallMs());
        redraw = true;
        followWithSound();
    }

    void togglePause() {
        // The time is read before the flag flips and anchored after it, so the show stops and
        // resumes at the same moment.
        const double ms = showMs();
        clock.paused = !clock.paused;
        clock.anchor(ms, wallMs());
        followWithSound();
    }

    void toggleOverlay() {
        if (!overlayOpen) return;
        overlay.visible = !overlay.visible;
        // ImGui shows the pointer while it draws; the show itself hides it.
        if (!overlay.visible && fullScreen) platform::hideCursor();
        // A paused picture is drawn again as the show has it, without the overlay.
        if (clock.paused) seek(drawnMs);
    }

    // Used for the first load and for reloads. It leaves the show at its beginning; the caller
    // then replays to the time it wants.
    void load() {
        loadShow(data, window, width, height, gfx::D3DMULTISAMPLE_NONE);
        startShow();
    }

    // Same window, same overlay, and the show goes on from the time the source
    // changed at, however long the load took.
    void reload(const std::string& watched) {
        // Must be read before the unload and load below, which take time during which the clock
        // runs on. A paused show uses the time of the picture on screen.
        const double ms = clock.paused ? drawnMs : showMs();
        // The overlay gives up its graphics before the show is unloaded and takes them back only
        // after the new load. If that fails, both flags go off and the show plays on without it.
        if (overlayOpen) platform::releaseOverlayGraphics();
        unloadShow();
        load();
        if (overlayOpen && !platform::restoreOverlayGraphics()) {
            overlayOpen = overlay.visible = false;
            std::fprintf(stderr, "riziviz-tool: the overlay cannot draw after the reload\n");
        }
        // The overlay's texture images came from the show just unloaded, so they are taken again
        // from the new one.
        if (overlayOpen) takeTextureImages(overlay);
        grid = FrameGrid{};
        replayTo(grid, uint32_t(ms));
        drawnMs = ms;
        redraw = true;
        clock.anchor(ms, wallMs());
        followWithSound();
        std::fprintf(stderr, "%s: reloaded at %.1f s\n", watched.c_str(), ms / 1000.0);
    }

    // Leaves the sound stopped. Callers follow with seek() or followWithSound(), and poll() then
    // waits until the new render has passed the current place.
    void restartSong() {
        sound.stop();
        if (!restartMix(*desk)) {
            sound.available = false;
            std::fprintf(stderr, "riziviz-tool: no thread to render the song, playing silently\n");
        }
    }

    // The frame at `ms` into the back buffer, timed for the overlay's graph.
    void drawPicture(double ms) {
        // Catching up happens before the counters and the clock are read, so replayed frames do
        // not show up in this frame's time, draw calls or triangles.
        replayTo(grid, uint32_t(ms));
        gfx::Device& device = *gfx::engineDevice;
        const uint64_t calls = device.drawCalls, triangles = device.primitivesDrawn;
        const double started = wallMs();
        if (overlayOpen) platform::startGpuTimer();
        drawShowPicture(grid, uint32_t(ms));
        if (overlayOpen) platform::stopGpuTimer();
        // The device's counters keep running totals, so the figures for this frame are the
        // differences from the values read before drawing.
        recordFrame(overlay, wallMs() - started, platform::lastGpuMs(), device.drawCalls - calls,
                    device.primitivesDrawn - triangles);
        drawnMs = ms;
        redraw = false;
        // The overlay is drawn again over the picture while the show stands still.
        if (overlay.visible) platform::keepOverlayBackdrop(width, height);
    }

    void drawOverlayOver(bool pictureDrawn) {
        platform::beginOverlayFrame(width, height);
        // When the show stands still, the picture kept by drawPicture() is painted first, or the
        // overlay would lie over whatever the back buffer holds. The swapped v coordinates, 1 at
        // the top and 0 at the bottom, turn the image upright.
        if (!pictureDrawn && platform::overlayBackdrop())
            ImGui::GetBackgroundDrawList()->AddImage(platform::overlayBackdrop(), ImVec2(0, 0),
                                                     ImVec2(float(width), float(height)),
                                                     ImVec2(0, 1), ImVec2(1, 0));
        // Requests are collected while the overlay is drawn and carried out after its frame is
        // finished, so a seek never replays the show in the middle of an ImGui frame.
        const OverlayRequests asked = drawOverlay(overlay, clock, drawnMs);
        platform::drawOverlayFrame();
        if (asked.togglePause) togglePause();
        // Anchoring at the last drawn time makes the new speed count from the picture on screen.
        // The sound is reconsidered too, as it plays at normal speed only.
        if (asked.speedChanged) {
            clock.anchor(drawnMs, wallMs());
            followWithSound();
        }
        if (asked.mixChanged) {
            restartSong();
            std::fprintf(stderr, "song: tracks heard %03x, rendering again\n",
                         audibleTracks(desk->muted, desk->soloed));
            followWithSound();
        }
        // A negative time means no seek was asked for; 0 is a real request for the start of the
        // show.
        if (asked.seekMs >= 0) {
            seek(asked.seekMs);
            std::fprintf(stderr, "seek to %.3f s\n", asked.seekMs / 1000);
        }
    }
};

// The content source's modification time, or nothing when it cannot be read.
std::filesystem::file_time_type modified(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    // A failed read gives the default time, so a file that stays unreadable compares equal from
    // one check to the next and counts as a single change.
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
    // Written as a negated range test so that a value that is not a number is refused as well.
    if (!(fromMs >= 0 && fromMs <= kShowEndMs)) fail("--from must lie between 0 and 138 seconds");
    const bool windowed = args.flag("windowed"), loop = args.flag("loop");
    player.fullScreen = !windowed;
    const std::string watched = args.get("watch");
    player.data = readShowData(args.get("content"), args.get("song"));
    Overlay& overlay = player.overlay;
    auto watchedTime = modified(watched);
    try {
        if (!watched.empty()) {
            // The source is used twice: compiled to the content the show loads, and parsed to the
            // form the overlay displays. The two must come from the same text.
            const std::string text = readSourceText(watched);
            player.data.contentFile = compileContent(text, watched);
            overlay.source = parseContent(text, watched);
            overlay.sourceFile = watched;
        } else if (!player.data.contentFile.empty()) {
            overlay.source = readContentBlob(player.data.contentFile, args.get("content"));
        } else {
            // The built-in content is packed to a blob first, so the overlay's source is obtained
            // the same way as from a content file.
            overlay.source = readContentBlob(content::packBlobFile(content::builtInContent()), "");
        }
    } catch (const SourceError& e) {
        // At the start there is no earlier show to fall back on, so an error in the source ends
        // the command; the same error during playback only shows a message.
        fail(e.what());
    }

    if (!platform::startVideo()) fail(platform::videoStartFailure());
    player.window =
        platform::createHiddenWindow(shell::kShowTitle, player.width, player.height, nullptr);
    if (!player.window) fail("cannot open a window");
    // The show is loaded while the window is still hidden, so the window appears only when there
    // is something to draw.
    player.load();
    platform::showWindow(player.window);
    platform::placeWindow(player.window, player.width, player.height, !windowed);
    if (!windowed) platform::hideCursor();

    player.overlayOpen = platform::openOverlay(player.window);
    if (player.overlayOpen) {
        overlay.width = player.width;
        overlay.height = player.height;
        overlay.visible = player.width >= kSmallWidth && player.height >= kSmallHeight;
        overlay.desk = player.desk.get();
        takeTextureImages(overlay);
    } else {
        std::fprintf(stderr, "riziviz-tool: the overlay cannot draw on this GL, playing without\n");
    }

    // The song must be in place before restartSong() sets the render going.
    synth::synth.song = player.data.song();
    player.restartSong();
    std::fprintf(stderr,
                 "space: pause  left/right: seek 5 s  Tab/F1: overlay  F: frames per second  "
                 "Esc: quit\n");
    // The last step of the start: it replays to the requested time, anchors the clock and asks for
    // the sound, which needs the song render already begun.
    player.seek(fromMs);

    double nextWatch = wallMs() + 250, fpsStart = wallMs();
    int fpsFrames = 0;
    for (bool running = true; running;) {
        // Runs on every pass, including those that only handle an event or wait while paused, so
        // the playable part keeps growing as the render advances.
        player.sound.publish();
        player.sound.poll(player.showMs());
        // One event is handled per pass and `continue` goes back for the next, so waiting events
        // are used up before another frame is drawn.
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
                case platform::Key::kTab:
                case platform::Key::kF1:
                    player.toggleOverlay();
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
                // Remembered before compiling, so a source with errors is tried once and not four
                // times a second; the next change triggers another attempt.
                watchedTime = time;
                try {
                    const std::string text = readSourceText(watched);
                    player.data.contentFile = compileContent(text, watched);
                    overlay.source = parseContent(text, watched);
                    overlay.error.clear();
                    // Reached only when both compiling and parsing succeeded. An exception skips
                    // it, and the running show is left untouched.
                    player.reload(watched);
                } catch (const SourceError& e) {
                    overlay.error = e.what();
                    std::fprintf(stderr, "%s\n", e.what());
                }
            }
        }

        double ms = player.showMs();
        // The loop set in the overlay is checked before the end of the show. `ms` was read before
        // the seek, so it is replaced by the loop start for the rest of this pass.
        if (player.clock.looping() && !player.clock.paused && ms >= player.clock.loopEndMs) {
            player.seek(player.clock.loopStartMs);
            std::fprintf(stderr, "loop: back to %.3f s\n", player.clock.loopStartMs / 1000);
            ms = player.clock.loopStartMs;
        }
        // The comparison is strict, so a show paused exactly at its end stays there instead of
        // quitting or starting again.
        if (ms > kShowEndMs) {
            if (!loop) break;
            player.seek(fromMs);
            ms = fromMs;
        }
        const bool drawShow = !player.clock.paused || player.redraw;
        // Paused with nothing to redraw and no overlay: wait for input instead of spinning, then
        // go round again so the sound and the watched source are still looked after.
        if (!drawShow && !overlay.visible) {
            platform::waitForEvent(20);
            continue;
        }
        if (drawShow) {
            // The clock only moves forward between seeks.
            player.drawPicture(std::max(ms, player.drawnMs));
            ++fpsFrames;
        } else {
            // The visible overlay still needs fresh frames while the show is paused; this wait
            // keeps them from running flat out.
            platform::waitForEvent(15);
        }
        if (overlay.visible) player.drawOverlayOver(drawShow);
        gfx::engineDevice->Present(nullptr, nullptr, nullptr, nullptr);
        if (player.showFps && !player.clock.paused && wallMs() - fpsStart >= 1000) {
            // Divides by the time really elapsed, which is at least one second: 61 frames in 1016
            // ms print as 60.0.
            std::fprintf(stderr, "%.1f frames/s at %.1f s\n",
                         fpsFrames * 1000 / (wallMs() - fpsStart), player.drawnMs / 1000);
            fpsStart = wallMs();
            fpsFrames = 0;
        }
    }
    // Playback stops before the song render, and the overlay closes before the show is unloaded.
    // The platform goes last, since the steps above still use it.
    player.sound.stop();
    stopMix(*player.desk);
    if (player.overlayOpen) platform::closeOverlay();
    unloadShow();
    platform::stopPlatform();
    return 0;
}

}  // namespace tool
