// Show start: the one step between loading and the first frame. Takes the
// snapshots the timeline's transitions start from, clears the timeline's running
// state, starts the music and then the show clock.
#pragma once

namespace shell {

enum class ShowSound {
    kPlay,    // start the song's render thread and its playback
    kSilent,  // leave the sound alone (tools that render the song themselves)
};

// Call once, after loadContent and before the first frame. With kPlay the song
// (synth::synth.song) starts rendering and playing just before the clock starts.
void showStart(ShowSound sound = ShowSound::kPlay);

// What "Start" does once the device is set up: loads the content, starts the
// show (with or without its sound) and opens scene 2; frames may follow.
void loadAndStartShow(ShowSound sound);

// The sound start: the render thread with the song buffer's address, then
// playback of that buffer from its start, reading only what is rendered. Runs
// once per process (a second call does nothing); without an audio device the
// song still renders and nothing plays; without a thread nothing renders or plays.
void startSound();

}  // namespace shell
