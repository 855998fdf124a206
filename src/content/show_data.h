// The built-in show that the player carries (library riziviz_show, made from the
// sources in data/ at build time).
#pragma once

#include "content/content_blob.h"
#include "synth/song.h"

namespace content {

// The sections of the built-in content blob.
ContentBlob builtInContent();
// Hands the built-in content to loadContent.
void useBuiltInContent();
// Copies the built-in title font into texgen::gen.fontData (for the text operator).
void loadBuiltInFont();
// The built-in song's five tables (for synth::synth.song).
synth::SongTables builtInSong();

}  // namespace content
