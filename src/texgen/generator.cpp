#include "texgen/generator.h"

#include <cstring>

#include "gfx/engine_device.h"
#include "platform/memory.h"

namespace texgen {

GeneratorState gen;

void reserveGeneratorMemory() {
    if (gen.genBuffer) return;
    gen.genBuffer = platform::reserveZeroedMemory(kLeadIn + kLayerStackBytes) + kLeadIn;
    gen.scratchBuffer = platform::reserveZeroedMemory(kLeadIn + kScratchBytes) + kLeadIn;
}

int operatorByName(const char* name) {
    for (int i = 0; i < kOpCodeCount; ++i)
        if (kOperators[i].name && std::strcmp(kOperators[i].name, name) == 0) return i;
    return -1;
}

void createSlot(int slot, int size, int kind) {
    slot &= 255;
    gen.currentSlot = slot;
    if (kind != 0 && kind != 1) return;
    gfx::Device* device = gfx::engineDevice;
    if (!device) return;
    // The size travels as a signed 16-bit value.
    const auto side = gfx::UINT(uint16_t(int16_t(size)));
    gfx::Texture* texture = nullptr;
    if (kind == 0)
        device->CreateTexture(side, side, 0, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                              &texture, nullptr);
    else
        device->CreateTexture(side, side, 0, gfx::D3DUSAGE_RENDERTARGET, gfx::D3DFMT_A8R8G8B8,
                              gfx::D3DPOOL_DEFAULT, &texture, nullptr);
    gen.textureSlots[slot] = texture;
}

void uploadLayer(const uint8_t* source, int slot) {
    gfx::Texture* texture = gen.textureSlots[slot & 255];
    if (!texture) return;
    gfx::D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, gfx::D3DLOCK_DISCARD) != gfx::D3D_OK) return;
    // Copy only what both sides hold: a slot may be smaller than the layer.
    const int n = gen.textureSize;
    const int side = int(texture->width()) < n ? int(texture->width()) : n;
    for (int y = 0; y < side; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch,
                    source + size_t(y) * n * 4, size_t(side) * 4);
    texture->UnlockRect(0);
}

void readOperator(const uint8_t*& stream, const uint32_t* opArgCount) {
    OperatorRecord& op = gen.op;
    op.opCode = *stream++;
    // An opcode beyond the argument table has no stored arguments.
    const uint32_t count = op.opCode < kOpCodeCount ? opArgCount[op.opCode] : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = *stream++;
        if (i < kMaxOpArgs) op.opArgs[i] = byte;
    }
    if (op.opCode == 15) {
        // Keep at most 35 characters; the record still runs to its terminator.
        int length = 0;
        while (*stream) {
            if (length < kMaxTextLength) op.opText[length++] = char(*stream);
            ++stream;
        }
        ++stream;
        op.opText[length] = 0;
    }
}

void buildTexture(int slot, int kind, int sizeCode, int opCount, const uint8_t*& stream,
                  const uint32_t* opArgCount) {
    gen.textureSize = sizeCode * 32;
    gen.op.currentLayer = layer(0);
    createSlot(slot, gen.textureSize, kind);
    // Operators whose layer (and the copy after it) would not fit the stack are read
    // but not run; a size whose layer 0 does not fit builds nothing.
    const size_t bytes = layerBytes();
    const size_t capacity = bytes ? layerCapacity() : 0;
    if (capacity == 0) {
        for (int k = 1; k < opCount; ++k) readOperator(stream, opArgCount);
        return;
    }
    std::memset(layer(0), 0, bytes);
    for (int k = 1; k < opCount; ++k) {
        readOperator(stream, opArgCount);
        if (size_t(k) + 1 >= capacity) continue;
        gen.currentSlot = slot & 255;
        gen.op.currentLayer = layer(k);
        dispatch();
        std::memcpy(layer(k + 1), layer(k), bytes);
    }
    if (kind == 0) uploadLayer(gen.op.currentLayer, slot);
}

void finishTextures() {
    gen.textureSize = 512;
    gen.currentSlot = kRenderTargetSlot;
    createSlot(kRenderTargetSlot, 512, 1);
}

}  // namespace texgen
