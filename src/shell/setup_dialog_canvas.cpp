// The setup dialog drawn on the UI window's canvas (the intro build) at the dialog
// template's positions, in the show's title font at half size. The title font has
// capitals only: texts show in capitals, and the marks it lacks come from here.
#include "platform/ui_canvas.h"
#include "platform/window.h"
#include "shell/setup_dialog.h"
#include "texgen/font.h"

namespace shell {

namespace {

// Colours are 0xAARRGGBB, the layout drawImage packs. kField is also the text colour on the chosen
// row of an open list.
constexpr uint32_t kFace = 0xFFD4D1C7;
constexpr uint32_t kButtonFace = 0xFFE6E4DE;
constexpr uint32_t kPushedFace = 0xFFB8B5AC;
constexpr uint32_t kField = 0xFFFFFFFF;
constexpr uint32_t kEdge = 0xFF7A7A7A;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kGreyInk = 0xFFA0A0A0;
constexpr uint32_t kChosen = 0xFF3464B4;

constexpr int kCell = texgen::kGlyphSide / 2;  // a title-font glyph at half size
constexpr int kAdvance = kCell - 1;            // its blank right column overlaps the next
constexpr int kRow = 14;                       // a list box's height and its rows

// Marks the dialog's texts use that the title font lacks, 8 rows of 8 pixels from the
// top, most significant bit leftmost.
struct Mark {
    char character;
    uint8_t rows[kCell];
};
constexpr Mark kMarks[] = {
    {':', {0x00, 0x18, 0x18, 0x00, 0x00, 0x18, 0x18, 0x00}},
    {'(', {0x0C, 0x18, 0x30, 0x30, 0x30, 0x30, 0x18, 0x0C}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E}},
};

struct Box {
    int x, y, w, h;
    // The right and bottom edges are outside, so boxes that touch never both claim a pixel.
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The logo's 5, 4, 133, 62 become 7, 6, 199, 100 pixels, each value rounded down by itself.
constexpr Box dluBox(int x, int y, int w, int h) {
    return {dluX(x), dluY(y), dluX(w), dluY(h)};
}

constexpr Box kLogo = dluBox(5, 4, 133, 62);
// Position and width are in dialog units but the height is kRow pixels, so a box is exactly as
// high as one row of its list.
constexpr Box kModes{dluX(143), dluY(4), dluX(101), kRow};
constexpr Box kSamples{dluX(143), dluY(17), dluX(101), kRow};
constexpr Box kWindowed{dluX(199), dluY(37), dluX(50), kRow};
constexpr Box kStart = dluBox(144, 50, 47, 16);
constexpr Box kDie = dluBox(196, 50, 48, 16);

// kList is the area of the open list, whichever box it belongs to.
enum class Control { kNone, kModes, kSamples, kWindowed, kStart, kDie, kList };

struct CanvasDialog {
    Control pressedOn;  // where the button went down
    Control openList;   // kModes or kSamples while its list is open
    int firstRow;       // the list's first entry shown
};

// Static storage starts zeroed, which is Control::kNone: nothing pressed and no list open.
CanvasDialog view;

// Clips to the canvas on all four sides, so callers may pass boxes that hang over an edge. The
// other drawing procedures write pixels only through here and rely on that.
void fill(platform::UiCanvas& c, Box b, uint32_t colour) {
    for (int y = b.y < 0 ? 0 : b.y; y < b.y + b.h && y < c.height; ++y)
        for (int x = b.x < 0 ? 0 : b.x; x < b.x + b.w && x < c.width; ++x)
            c.pixels[y * c.width + x] = colour;
}

// The face is laid over the edge colour one pixel in, which leaves a one-pixel border.
void frame(platform::UiCanvas& c, Box b, uint32_t face) {
    fill(c, b, kEdge);
    fill(c, {b.x + 1, b.y + 1, b.w - 2, b.h - 2}, face);
}

// Glyph row r of a character (bit 7 leftmost); false for a character without one.
bool glyphRows(char ch, uint8_t rows[kCell]) {
    const char upper = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
    const int glyph = texgen::glyphNumber(upper);
    if (glyph >= 0) {
        // Each pixel at half size is set when any of its 2 x 2 source pixels is.
        const uint8_t* words =
            texgen::gen.fontData + texgen::kFontHeader + glyph * texgen::kGlyphBytes;
        for (int r = 0; r < kCell; ++r) {
            // A source row is two bytes, high byte first. Output row r joins source rows 2r and 2r
            // + 1, which start at byte 4r.
            const unsigned both = unsigned(words[4 * r] << 8 | words[4 * r + 1]) |
                                  unsigned(words[4 * r + 2] << 8 | words[4 * r + 3]);
            rows[r] = 0;
            // Source bits 2b and 2b + 1 fold into bit b, so 0x8001 becomes 0x81 and strokes one
            // pixel wide survive.
            for (int b = 0; b < kCell; ++b)
                if (both >> (2 * b) & 3) rows[r] |= uint8_t(1 << b);
        }
        return true;
    }
    // Reached only when the title font has no glyph, so the font wins where both have one.
    for (const Mark& mark : kMarks) {
        if (mark.character != ch) continue;
        for (int r = 0; r < kCell; ++r) rows[r] = mark.rows[r];
        return true;
    }
    return false;
}

// Counts characters, including those without a glyph, because drawText advances for them too:
// "Start" is 5 * 7 = 35 pixels.
int textWidth(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    return n * kAdvance;
}

void drawText(platform::UiCanvas& c, int x, int y, const char* text, uint32_t ink) {
    for (; *text; ++text, x += kAdvance) {
        uint8_t rows[kCell];
        // The loop still moves x on, so an unknown character leaves a gap one character wide.
        if (!glyphRows(*text, rows)) continue;
        for (int r = 0; r < kCell; ++r)
            for (int b = 0; b < kCell; ++b)
                if (rows[r] >> (kCell - 1 - b) & 1) fill(c, {x + b, y + r, 1, 1}, ink);
    }
}

void drawImage(platform::UiCanvas& c, const platform::Image& image, Box b) {
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            // Nearest-neighbour sampling with integer division, which stays inside the image: in a
            // 199-wide box the last column, 198, reads column 198 of a 200-wide logo. The alpha
            // byte is ignored and the pixel made opaque.
            const uint8_t* p =
                image.rgba + 4 * ((y * image.height / b.h) * image.width + x * image.width / b.w);
            fill(c, {b.x + x, b.y + y, 1, 1},
                 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
}

// Any value but kModes counts as the multisample list, so callers pass only kModes or kSamples.
int entryCount(const SetupDialog& dialog, Control list) {
    return list == Control::kModes ? dialog.displayModeCount : dialog.multisampleCount;
}

const char* entryText(const SetupDialog& dialog, Control list, int index) {
    // An empty mode list has selection -1, and its box then shows no text.
    if (index < 0 || index >= entryCount(dialog, list)) return "";
    return list == Control::kModes ? dialog.displayModeTexts[index]
                                   : multisampleText(dialog.multisampleTypes[index]);
}

int selectedEntry(const SetupDialog& dialog, Control list) {
    return list == Control::kModes ? dialog.displayModeSelection : dialog.multisampleIndex;
}

// The open list hangs below its box, as many rows as fit in the window.
Box listBox(const platform::UiCanvas& c, const SetupDialog& dialog) {
    const Box owner = view.openList == Control::kModes ? kModes : kSamples;
    const int top = owner.y + owner.h;
    // Whole rows only: on a canvas 113 pixels high the mode list starts at 20, so 93 / 14 gives 6
    // rows.
    const int fit = (c.height - top) / kRow;
    const int count = entryCount(dialog, view.openList);
    return {owner.x, top, owner.w, (count < fit ? count : fit) * kRow};
}

void scrollList(const platform::UiCanvas& c, const SetupDialog& dialog, int rows) {
    const int shown = listBox(c, dialog).h / kRow;
    // The list never shows more rows than it has entries, so this is 0 when everything fits and
    // scrolling then has no effect.
    const int last = entryCount(dialog, view.openList) - shown;
    view.firstRow += rows;
    if (view.firstRow > last) view.firstRow = last;
    if (view.firstRow < 0) view.firstRow = 0;
}

Control controlAt(const platform::UiCanvas& c, const SetupDialog& dialog, int x, int y) {
    // Tested first because the open list covers controls below it; the mode list hangs over the
    // multisample box.
    if (view.openList != Control::kNone && listBox(c, dialog).contains(x, y)) return Control::kList;
    if (kModes.contains(x, y)) return Control::kModes;
    if (kSamples.contains(x, y)) return Control::kSamples;
    if (kWindowed.contains(x, y)) return Control::kWindowed;
    if (kStart.contains(x, y)) return Control::kStart;
    if (kDie.contains(x, y)) return Control::kDie;
    return Control::kNone;
}

// A press inside an open list picks an entry; anywhere else it only closes the list.
void press(const platform::UiCanvas& c, SetupDialog& dialog) {
    const Control on = controlAt(c, dialog, c.pointerX, c.pointerY);
    if (view.openList != Control::kNone) {
        if (on == Control::kList) {
            // The list's height is a whole number of rows, none past the last entry, so the index
            // is valid. With firstRow 4, a press 30 pixels below the top picks 4 + 30 / 14 = 6.
            const int index = view.firstRow + (c.pointerY - listBox(c, dialog).y) / kRow;
            if (view.openList == Control::kModes)
                dialog.displayModeSelection = index;
            else
                selectMultisample(dialog, index);
        }
        view.openList = Control::kNone;
        // Forgetting the press keeps the release that follows from working the control underneath.
        view.pressedOn = Control::kNone;
        return;
    }
    view.pressedOn = on;
    // An empty list does not open.
    if ((on == Control::kModes || on == Control::kSamples) && entryCount(dialog, on) > 0) {
        view.openList = on;
        view.firstRow = selectedEntry(dialog, on);
        // Moves nothing, only clamps: with 10 entries and 6 rows, a selection of 9 opens the list
        // at entry 4, so that 4 to 9 show.
        scrollList(c, dialog, 0);
    }
}

// A control acts only when the button goes up over the one it went down on, so dragging away
// cancels. List boxes need no action here because they open on the press, and picking an entry
// takes a second press.
DialogAction release(const platform::UiCanvas& c, SetupDialog& dialog) {
    const Control on = controlAt(c, dialog, c.pointerX, c.pointerY);
    const Control pressed = view.pressedOn;
    view.pressedOn = Control::kNone;
    if (on != pressed) return DialogAction::kNone;
    if (on == Control::kWindowed && dialog.windowedEnabled)
        dialog.windowedChecked = !dialog.windowedChecked;
    if (on == Control::kStart) return DialogAction::kStart;
    if (on == Control::kDie) return DialogAction::kDie;
    return DialogAction::kNone;
}

void drawListBox(platform::UiCanvas& c, const SetupDialog& dialog, Box b, Control list) {
    frame(c, b, kField);
    drawText(c, b.x + 3, b.y + (kRow - kCell) / 2,
             entryText(dialog, list, selectedEntry(dialog, list)), kInk);
    // The drop-down arrow.
    for (int r = 0; r < 4; ++r) fill(c, {b.x + b.w - 12 + r, b.y + 5 + r, 7 - 2 * r, 1}, kInk);
}

void drawOpenList(platform::UiCanvas& c, const SetupDialog& dialog) {
    const Box b = listBox(c, dialog);
    frame(c, b, kField);
    for (int row = 0; row * kRow < b.h; ++row) {
        const int index = view.firstRow + row;
        const bool chosen = index == selectedEntry(dialog, view.openList);
        const Box line{b.x + 1, b.y + row * kRow, b.w - 2, kRow};
        if (chosen) fill(c, line, kChosen);
        drawText(c, line.x + 2, line.y + (kRow - kCell) / 2,
                 entryText(dialog, view.openList, index), chosen ? kField : kInk);
    }
}

void drawButton(platform::UiCanvas& c, Box b, const char* label, Control control) {
    // Follows the rule in release: the button looks pushed only while letting go would trigger it.
    const bool pushed = view.pressedOn == control && b.contains(c.pointerX, c.pointerY);
    frame(c, b, pushed ? kPushedFace : kButtonFace);
    // A 35-pixel "Start" in its 70-pixel button begins 17 pixels in.
    drawText(c, b.x + (b.w - textWidth(label)) / 2, b.y + (b.h - kCell) / 2, label, kInk);
}

}  // namespace

DialogAction drawSetupDialog(SetupDialog& dialog, void* logo) {
    platform::UiCanvas& c = platform::uiCanvas();
    if (!c.pixels) return DialogAction::kNone;
    DialogAction action = DialogAction::kNone;
    // Input is handled before drawing, so the frame shows its effect. The press comes before the
    // release, so a click that falls within one frame still counts. A positive wheel value moves
    // towards the first entry.
    if (c.wheel && view.openList != Control::kNone) scrollList(c, dialog, -c.wheel);
    if (c.pressed) press(c, dialog);
    if (c.released) action = release(c, dialog);

    fill(c, {0, 0, c.width, c.height}, kFace);
    if (logo) drawImage(c, *static_cast<const platform::Image*>(logo), kLogo);
    drawListBox(c, dialog, kModes, Control::kModes);
    drawListBox(c, dialog, kSamples, Control::kSamples);
    const uint32_t windowedInk = dialog.windowedEnabled ? kInk : kGreyInk;
    // Only the mark's square is drawn here; the clickable area is all of kWindowed, so a press on
    // the label works too.
    const Box tick{kWindowed.x, kWindowed.y + 1, kRow - 2, kRow - 2};
    frame(c, tick, kField);
    if (dialog.windowedChecked)
        fill(c, {tick.x + 3, tick.y + 3, tick.w - 6, tick.h - 6}, windowedInk);
    drawText(c, tick.x + tick.w + 4, kWindowed.y + (kRow - kCell) / 2, "Windowed", windowedInk);
    drawButton(c, kStart, "Start", Control::kStart);
    drawButton(c, kDie, "Die :(", Control::kDie);
    // Drawn last so that it covers the controls beneath, in step with the order controlAt tests
    // them.
    if (view.openList != Control::kNone) drawOpenList(c, dialog);
    return action;
}

}  // namespace shell
