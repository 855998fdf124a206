// The texture panel: every slot as a thumbnail with its size and operator list,
// and one of them large, in colour over a checkerboard or as its alpha channel.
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

void listOperators(const Overlay& overlay, int slot) {
    if (slot >= int(overlay.source.textures.size())) return;
    const SourceTexture& texture = overlay.source.textures[size_t(slot)];
    if (!overlay.sourceFile.empty())
        ImGui::TextDisabled("%s:%d", overlay.sourceFile.c_str(), texture.line);
    for (const SourceOperator& op : texture.ops) {
        const char* name = op.opCode >= 0 && op.opCode < texgen::kOpCodeCount
                               ? texgen::kOperators[op.opCode].name
                               : nullptr;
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

void drawLargeView(Overlay& overlay) {
    const int slot = overlay.selectedTexture;
    if (slot < 0 || slot >= int(overlay.thumbnails.size()) || !overlay.thumbnails[size_t(slot)])
        return;
    const gfx::Texture* texture = texgen::gen.textureSlots[slot];
    bool open = true;
    ImGui::SetNextWindowSize(ImVec2(560, 620), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(float(overlay.width) / 2 - 280, 40), ImGuiCond_FirstUseEver);
    ImGui::Begin("Texture", &open, ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("slot %d, %u x %u", slot, texture->width(), texture->height());
    ImGui::SameLine();
    ImGui::Checkbox("alpha", &overlay.showAlpha);
    const float size = std::max(
        64.0f, std::min(ImGui::GetContentRegionAvail().x, ImGui::GetContentRegionAvail().y - 20));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    checkerboard(at, size);
    ImGui::Image(
        overlay.showAlpha ? overlay.alphaImages[size_t(slot)] : overlay.thumbnails[size_t(slot)],
        ImVec2(size, size));
    ImGui::End();
    if (!open) overlay.selectedTexture = -1;
}

}  // namespace

void takeTextureImages(Overlay& overlay) {
    platform::freeOverlayTextures();
    overlay.thumbnails.assign(texgen::kSlotCount, nullptr);
    overlay.alphaImages.assign(texgen::kSlotCount, nullptr);
    std::vector<uint8_t> rgba, alpha;
    for (int slot = 0; slot < texgen::kSlotCount; ++slot) {
        const gfx::Texture* texture = texgen::gen.textureSlots[slot];
        if (!texture) continue;
        const int w = int(texture->width()), h = int(texture->height());
        const uint8_t* bgra = texture->pixels();
        rgba.resize(size_t(w) * h * 4);
        alpha.resize(rgba.size());
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const uint8_t* p = bgra + 4 * i;
            rgba[4 * i] = p[2];
            rgba[4 * i + 1] = p[1];
            rgba[4 * i + 2] = p[0];
            rgba[4 * i + 3] = p[3];
            alpha[4 * i] = alpha[4 * i + 1] = alpha[4 * i + 2] = p[3];
            alpha[4 * i + 3] = 255;
        }
        overlay.thumbnails[size_t(slot)] = platform::overlayTexture(rgba.data(), w, h);
        overlay.alphaImages[size_t(slot)] = platform::overlayTexture(alpha.data(), w, h);
    }
}

void drawTexturePanel(Overlay& overlay) {
    const float columns =
        std::max(1.0f, std::floor(ImGui::GetContentRegionAvail().x / (kThumb + 8)));
    int shown = 0;
    for (int slot = 0; slot < int(overlay.thumbnails.size()); ++slot) {
        void* image = overlay.thumbnails[size_t(slot)];
        if (!image) continue;
        if (shown++ % int(columns) != 0) ImGui::SameLine();
        ImGui::PushID(slot);
        ImGui::BeginGroup();
        checkerboard(ImGui::GetCursorScreenPos(), kThumb);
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
