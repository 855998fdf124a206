// The content loader: decodes the content blob once into the scene database and
// builds every texture of its texture lists.
#pragma once

#include <cstdint>

#include "content/content_blob.h"

namespace content {

constexpr int kMaterialRecords = 255;
constexpr int kMaterialRecordBytes = 16;
constexpr int kCameraRecords = 254;
constexpr int kCameraRecordWords = 8;
constexpr int kEventHeaderBytes = 5;
constexpr int kActionBytes = 11;
constexpr int kEventBytes = kEventHeaderBytes + 16 * kActionBytes;  // 181
constexpr int kObjectColumns = 23;
constexpr int kModifierWords = 6;
constexpr int kReplicatorWords = 4;

// The blob that loadContent reads; the player hands it the built-in one. The
// bytes must stay alive while loadContent runs.
void useContent(const ContentBlob& blob);

// Fills objects, modifier lists, replicators, materials 0..254, cameras 0..253
// and the event track, then builds every texture list and slot 140. Expects the
// device setup defaults to be in place. The content is trusted, but nothing is
// read outside the blob's sections (missing bytes read as zero, a texture list
// that runs past its section keeps only its whole records) and nothing is
// written outside the tables (counts beyond the tables are clamped).
// `progress`, when given, is called with `context` after each texture list is
// built, with the lists built and their number.
using TextureProgress = void (*)(void* context, int64_t built, int64_t total);
void loadContent(TextureProgress progress = nullptr, void* context = nullptr);

}  // namespace content
