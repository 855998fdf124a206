// The texture panel: every slot as a thumbnail with its size and operator list,
// and one of them large: opaque, with its alpha over a checkerboard, or its alpha.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "authoring/overlay.h"
#include "gfx/device.h"
#include "platform/overlay_ui.h"
#include "texgen/generator.h"

namespace tool {

namespace {

constexpr float kThumb = 56;

// Shared by the thumbnail tooltip and the list under the thumbnails. A slot beyond the source's
// textures prints nothing. A negative slot would pass the test and index out of range, so callers
// must pass 0 or more.
void listOperators(const Overlay& overlay, int slot) {
    if (slot >= int(overlay.source.textures.size())) return;
    const SourceTexture& texture = overlay.source.textures[size_t(slot)];
    if (!overlay.sourceFile.empty())
        ImGui::TextDisabled("%s:%d", overlay.sourceFile.c_str(), texture.line);
    for (const SourceOperator& op : texture.ops) {
        // The opcode is checked against the table before the lookup; one outside it is listed as
        // "?" with its arguments still shown.
        const char* name = op.opCode >= 0 && op.opCode < texgen::kOpCodeCount
                               ? texgen::kOperators[op.opCode].name
                               : nullptr;
        // Arguments 3 and 7 with the text abc become: 3 7 "abc", each part led by a space so that
        // it can follow the name directly.
        std::string args;
        for (int a : op.args) args += " " + std::to_string(a);
        if (!op.text.empty()) args += " \"" + op.text + "\"";
        ImGui::Text("%s%s", name ? name : "?", args.c_str());
    }
}

// A checkerboard under the image shows where it is transparent.
void checkerboard(ImVec2 at, float size) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float cell = size / 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            draw->AddRectFilled(
                ImVec2(at.x + x * cell, at.y + y * cell),
                ImVec2(at.x + (x + 1) * cell, at.y + (y + 1) * cell),
                (x + y) % 2 ? IM_COL32(90, 90, 90, 255) : IM_COL32(160, 160, 160, 255));
}

// Shows the selected slot in its own window. The pixels are the copies made by takeTextureImages,
// while the size is read from the generator's slot, so both must stem from the same set of
// textures.
void drawLargeView(Overlay& overlay) {
    const int slot = overlay.selectedTexture;
    // Covers no selection (-1), image lists not filled yet, and a slot that had no texture when
    // the images were taken.
    if (slot < 0 || slot >= int(overlay.opaqueImages.size()) || !overlay.opaqueImages[size_t(slot)])
        return;
    const gfx::Texture* texture = texgen::gen.textureSlots[slot];
    bool open = true;
    // Size and position apply only on first use, so the window stays where the user puts it. Half
    // of the 520 width is the 260 subtracted below, which centres it.
    ImGui::SetNextWindowSize(ImVec2(520, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(float(overlay.width) / 2 - 260, 30), ImGuiCond_FirstUseEver);
    ImGui::Begin("Texture", &open, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("slot %d, %u x %u", slot, texture->width(), texture->height());
    ImGui::SameLine();
    ImGui::RadioButton("colour", &overlay.textureView, 0);
    ImGui::SameLine();
    ImGui::RadioButton("with alpha", &overlay.textureView, 1);
    ImGui::SameLine();
    ImGui::RadioButton("alpha", &overlay.textureView, 2);
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The view is a square that fits the smaller side of the free area, so a texture that is not
    // square appears stretched. The minimum of 64 keeps it visible in a tiny window.
    const float size = std::max(64.0f, std::min(room.x, room.y));
    // The order matches the radio button values: 0 colour, 1 with alpha, 2 alpha.
    const std::vector<void*>* images[] = {&overlay.opaqueImages, &overlay.blendedImages,
                                          &overlay.alphaImages};
    // Must come before the image, because the draw list paints in call order. It does not move the
    // cursor, so the image lands exactly on top; only the blended image lets it show through.
    checkerboard(ImGui::GetCursorScreenPos(), size);
    ImGui::Image((*images[std::clamp(overlay.textureView, 0, 2)])[size_t(slot)],
                 ImVec2(size, size));
    ImGui::End();
    // Clearing the selection makes the next call return early, which is what closes the window.
    if (!open) overlay.selectedTexture = -1;
}

}  // namespace

// Rebuilds the three image lists from the generator's current textures. Slots without a texture
// keep null in all three lists, and the panel and the large view use that to skip them.
void takeTextureImages(Overlay& overlay) {
    platform::freeOverlayTextures();
    overlay.opaqueImages.assign(texgen::kSlotCount, nullptr);
    overlay.blendedImages.assign(texgen::kSlotCount, nullptr);
    overlay.alphaImages.assign(texgen::kSlotCount, nullptr);
    std::vector<uint8_t> opaque, blended, alpha;
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        const gfx::Texture* texture = texgen::gen.textureSlots[slot];
        if (!texture) continue;
        const int w = int(texture->width()), h = int(texture->height());
        const uint8_t* bgra = texture->pixels();
        const size_t bytes = size_t(w) * h * 4;
        // The buffers are reused from slot to slot. The loop below writes every byte up to the new
        // size, so nothing of an earlier texture remains.
        opaque.resize(bytes);
        blended.resize(bytes);
        alpha.resize(bytes);
        for (size_t i = 0; i < bytes; i += 4) {
            // Swaps the source's B, G, R order to R, G, B. A pixel 10, 20, 30, 40 gives opaque 30,
            // 20, 10, 255, blended 30, 20, 10, 40 and alpha 40, 40, 40, 255.
            for (size_t c = 0; c < 3; ++c) opaque[i + c] = blended[i + c] = bgra[i + 2 - c];
            alpha[i] = alpha[i + 1] = alpha[i + 2] = blended[i + 3] = bgra[i + 3];
            opaque[i + 3] = alpha[i + 3] = 255;
        }
        overlay.opaqueImages[size_t(slot)] = platform::overlayTexture(opaque.data(), w, h);
        overlay.blendedImages[size_t(slot)] = platform::overlayTexture(blended.data(), w, h);
        overlay.alphaImages[size_t(slot)] = platform::overlayTexture(alpha.data(), w, h);
    }
}

void drawTexturePanel(Overlay& overlay) {
    // Each thumbnail takes its size plus 8 pixels: a width of 400 gives 400 / 64, so 6 columns. At
    // least 1 is kept, as the count is a divisor below.
    const float columns =
        std::max(1.0f, std::floor(ImGui::GetContentRegionAvail().x / (kThumb + 8)));
    int shown = 0;
    for (int slot = 0; slot < int(overlay.opaqueImages.size()); ++slot) {
        void* image = overlay.opaqueImages[size_t(slot)];
        if (!image) continue;
        // Counts thumbnails drawn, not slots, so empty slots leave no gaps. With 6 columns the
        // thumbnails 0, 6 and 12 start new rows.
        if (shown++ % int(columns) != 0) ImGui::SameLine();
        ImGui::PushID(slot);
        // The group makes the thumbnail and its caption one item, so the hover test after it
        // covers both.
        ImGui::BeginGroup();
        if (ImGui::ImageButton(image, ImVec2(kThumb, kThumb), ImVec2(0, 0), ImVec2(1, 1), 0))
            overlay.selectedTexture = slot;
        const gfx::Texture* texture = texgen::gen.textureSlots[slot];
        ImGui::TextDisabled("%d: %u", slot, texture->width());
        ImGui::EndGroup();
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::Text("slot %d, %u x %u", slot, texture->width(), texture->height());
            listOperators(overlay, slot);
            ImGui::EndTooltip();
        }
        ImGui::PopID();
    }
    if (overlay.selectedTexture >= 0) {
        ImGui::Separator();
        ImGui::Text("slot %d operators", overlay.selectedTexture);
        listOperators(overlay, overlay.selectedTexture);
    }
    drawLargeView(overlay);
}

}  // namespace tool
