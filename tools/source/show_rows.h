// The catalogue rows a show can reach: the only procedures the intro build's players
// link (platform/show_rows.h). riziviz-datac writes them as a header from the very
// content blob and song tables the players embed.
#pragma once

#include <string>

#include "platform/show_rows.h"
#include "source/content_source.h"
#include "source/song_source.h"

namespace tool {

// The rows the content's textures, objects, modifier lists, replicators and events
// name, the modifier types its replicators add to their copies, and the units of the
// song's streams.
platform::ShowRows showRows(const ContentSource& content, const SongSource& song);

// A header that defines platform::kShowRows as `rows`, each set with its names.
std::string showRowsHeader(const platform::ShowRows& rows);

}  // namespace tool
