/*
 * Takes the program from loading to a running show, working on the global scene tables.
 * loadAndStartShow loads and warms up, then hands over to showStart, which copies the live tables,
 * starts the sound if asked and sets the clock. The render thread and the audio output share
 * synth::songBuffer, with synth::framesWritten telling playback how far it may read.
 */
#include "shell/show_start.h"

#include <cstring>

#include "content/loader.h"
#include "content/scene_database.h"
#include "platform/audio_output.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "shell/warm_up.h"
#include "synth/sequencer.h"
#include "timeline/timeline.h"

namespace shell {

namespace {
using content::scene;

bool soundStarted = false;

void renderEntry(void* buffer) {
    synth::renderSong(buffer);
}
}  // namespace

void startSound() {
    if (soundStarted) return;
    // Set before the thread is tried, so a failed start is not retried by a later call.
    soundStarted = true;
    // Without the render thread nothing would ever be written: the show runs silent.
    if (!platform::startDetachedThread(renderEntry, synth::songBuffer)) return;
    platform::AudioSource source;
    source.buffer = synth::songBuffer;
    source.frames = uint32_t(synth::kSongBufferBytes / platform::kAudioFrameBytes);
    source.published = &synth::framesWritten;
    source.writtenFrames = synth::kFrames;
    platform::startAudioOutput(source);  // no device: the show runs silent
}

void loadAndStartShow(ShowSound sound) {
    scene.showStarted = 0;
    content::loadContent();
    // Runs before showStart because it uses the Base tables as scratch space, and so that its
    // drawing time stays off the show clock.
    warmUpShow();
    showStart(sound);
    scene.showStarted = 1;
    scene.showRunning = 1;
    // The show's first event sets the scene again before anything is drawn.
    scene.currentScene = 2;
}

void showStart(ShowSound sound) {
    std::memcpy(scene.materialsBase, scene.materials, sizeof scene.materials);
    std::memcpy(scene.materialsInitial, scene.materials, sizeof scene.materials);
    std::memcpy(scene.materialHeightScaleBase, scene.materialHeightScale,
                sizeof scene.materialHeightScale);
    std::memcpy(scene.modifierListsBase, scene.modifierLists, sizeof scene.modifierLists);
    std::memcpy(scene.modifierListsInitial, scene.modifierLists, sizeof scene.modifierLists);
    std::memcpy(scene.objectsBase, scene.objects, sizeof scene.objects);
    std::memcpy(scene.objectsInitial, scene.objects, sizeof scene.objects);
    timeline::clearTimelineRunningState();
    scene.showStarted = 1;
    if (sound == ShowSound::kPlay) startSound();
    // Read after startSound, so the time spent starting the thread and the audio device does not
    // count as show time.
    scene.animStartTick = int32_t(platform::getTickCount());
    scene.showStartTick = double(platform::getTickCount());
}

}  // namespace shell
