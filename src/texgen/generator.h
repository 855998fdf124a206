// Texture generator core: the layer stack, the scratch layers, the operator record,
// the operator table and dispatch, the build procedure and the 256 texture slots.
//
// A texture of N x N pixels is built by running its operator list; operator k writes
// layer k of the stack (layer k at byte k*N*N*4 of genBuffer), and every operator
// after the first finds a copy of the previous result in its own layer. Pixels are
// bytes blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/device.h"

namespace texgen {

constexpr int kOpCodeCount = 62;
constexpr int kMaxOpArgs = 7;
constexpr int kMaxTextLength = 35;
constexpr int kSlotCount = 256;
constexpr int kWhiteSlot = 253;
constexpr int kRenderTargetSlot = 140;
constexpr size_t kLeadIn = 4u << 20;                   // addressable before each block
constexpr size_t kLayerStackBytes = 264241152;         // 252 MiB
constexpr size_t kScratchBytes = 12582912;             // three 1024 x 1024 layers
constexpr int kFontBytes = 1285;
constexpr int kFontHeader = 5;
constexpr int kGlyphCount = 40;

struct OperatorRecord {
    int32_t opCode;
    int32_t opArgs[kMaxOpArgs];  // a1..a7; unloaded ones keep older values
    char opText[kMaxTextLength + 1];
    uint8_t* currentLayer;
};

struct GeneratorState {
    int32_t textureSize = 32;
    int32_t currentSlot;
    uint8_t* genBuffer;      // layer stack, kLeadIn bytes of the same block before it
    uint8_t* scratchBuffer;  // scratch layers, likewise
    OperatorRecord op;
    gfx::Texture* textureSlots[kSlotCount];
    uint8_t fontData[kFontBytes];
    // Operator 9's frame, handed over by whoever draws frames: draws scene
    // `sceneIndex` through camera `cameraIndex` and returns the frame read back as
    // textureSize x textureSize texels, bottom row first; null when nothing was
    // read back. Null: scene captures do nothing.
    const uint32_t* (*captureScene)(int sceneIndex, int cameraIndex);
};

extern GeneratorState gen;

// Reserves the layer stack and scratch memory once (zero pages, committed on touch).
void reserveGeneratorMemory();

// Byte size of one layer at the current texture size.
inline size_t layerBytes() { return size_t(gen.textureSize) * size_t(gen.textureSize) * 4; }
inline uint8_t* layer(int k) { return gen.genBuffer + size_t(k) * layerBytes(); }
inline uint8_t* scratchLayer(int s) { return gen.scratchBuffer + size_t(s) * layerBytes(); }
inline uint8_t* previousLayer() { return gen.op.currentLayer - layerBytes(); }
// How many layers of the current size the stack holds.
inline size_t layerCapacity() { return kLayerStackBytes / layerBytes(); }

using OperatorFn = void (*)(OperatorRecord& op);

struct OperatorArg {
    const char* name;
    const char* meaning;
};

struct OperatorInfo {
    const char* name;  // null: no operator at this number
    const char* summary;
    int argCount;      // argument bytes the content stores for this opcode
    OperatorArg args[kMaxOpArgs];
    OperatorFn run;    // null: no effect
};

// Indexed by opcode 0..61.
extern const OperatorInfo kOperators[kOpCodeCount];
// The opcode of an operator by name, or -1.
int operatorByName(const char* name);

// Runs gen.op on gen.op.currentLayer.
void dispatch();

// Creates slot `slot` (kind 0 managed texture, kind 1 render target, others nothing).
void createSlot(int slot, int size, int kind);
// Copies an N x N layer into level 0 of the slot's texture.
void uploadLayer(const uint8_t* layerBytes, int slot);

// Reads one operator record from a content byte stream into gen.op: opcode, its
// argument bytes (opArgCount of the blob), and for operator 15 the text.
void readOperator(const uint8_t*& stream, const uint32_t* opArgCount);

// The build procedure for one texture: creates the slot, clears layer 0, reads and
// runs opCount - 1 operator records from the stream with copy-forward, uploads kind 0.
void buildTexture(int slot, int kind, int sizeCode, int opCount, const uint8_t*& stream,
                  const uint32_t* opArgCount);

// After the last texture: textureSize 512, currentSlot 140, slot 140 a render target.
void finishTextures();

}  // namespace texgen
