// The content source: the readable text form of everything the content blob
// holds (data/show.rzc is one; docs/content-format.md describes the language).
//
//   build: text -> ContentSource (parseContent) -> checks (checkContent)
//          -> blob file (encodeContent)
//   dump:  blob file -> ContentSource (decodeContent) -> text (writeContent)
//
// Dump then build gives the same bytes: the encoder writes every field in one
// canonical form, and the decoder accepts only blobs in that form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/loader.h"

namespace tool {

// Ranges of single fields, shared by the parser and the decoder so that every blob
// that decodes also dumps to a source that builds.
constexpr int kMaxTextureSize = 253 * 32;  // the largest layer the stack holds
constexpr int kMaxMaterialNumber = content::kMaterialRecords - 1;
constexpr int kMaxCameraNumber = content::kCameraRecords - 1;
constexpr int kMaxColour = 63;  // 64 would be 1.0
constexpr int kMaxStageMode = 10;
constexpr int kMaxLinkType = 2;

struct SourceOperator {
    int line = 0;
    int opCode = 0;
    std::vector<int> args;
    std::string text;  // operator 15
};

struct SourceTexture {
    int line = 0;
    int size = 32;             // pixels, size code x 32
    int kind = 0;              // 0 generated, 1 render target, others not created
    bool opCountZero = false;  // an empty list stored with opCount 0 rather than 1
    std::vector<SourceOperator> ops;
};

struct SourceModifier {
    int line = 0;
    int type = 0;
    int p[5] = {};
};

struct SourceObject {
    int line = 0;
    int kind = 0;
    int pos[3] = {};
    int size[3] = {};
    int columns = 0, rows = 0;
    int repeatU = 0, repeatV = 0;
    int material = 0, texture = 0;
    int blend = 0, normal = 0;
    int parent = 0, link = 0;
    std::vector<SourceModifier> modifiers;
    int replicatorLine = 0;  // 0: no replicate line
    int replicatorMode = 0, copies = 0, spacing = 0, seed = 0;
};

struct SourceScene {
    int line = 0;
    std::vector<SourceObject> objects;
};

struct SourceMaterial {
    int line = 0;
    int index = 0;
    uint8_t bytes[16] = {};  // the record as stored
};

struct SourceCamera {
    int line = 0;
    int index = 0;
    int16_t words[8] = {};  // zoom, target xyz, eye xyz, roll
};

struct SourceTime {
    int minutes = 0, seconds = 0, milliseconds = 0;
};

struct SourceAction {
    int line = 0;
    int type = 0;
    SourceTime duration;
    int params[6] = {};
};

struct SourceEvent {
    int line = 0;
    SourceTime time;
    std::vector<SourceAction> actions;
};

struct ContentSource {
    int textureListCountLine = 0;  // 0: textureListCount is textures + 2
    long long textureListCount = 0;
    std::vector<SourceTexture> textures;
    std::vector<SourceScene> scenes;
    std::vector<SourceMaterial> materials;
    std::vector<SourceCamera> cameras;
    std::vector<SourceEvent> events;
};

// All of these throw SourceError with "file:line: message".
ContentSource parseContent(const std::string& text, const std::string& file);
void checkContent(const ContentSource& source, const std::string& file);
std::vector<uint8_t> encodeContent(const ContentSource& source);
ContentSource decodeContent(const std::vector<uint8_t>& blobFile, const std::string& file);
std::string writeContent(const ContentSource& source);

// parse + check + encode.
std::vector<uint8_t> compileContent(const std::string& text, const std::string& file);
// decode + check: everything that reads a blob file goes through this.
ContentSource readContentBlob(const std::vector<uint8_t>& blobFile, const std::string& file);

}  // namespace tool
