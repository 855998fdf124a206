// The operator catalogue: one row per opcode, read by the dispatch, the content
// compiler and decompiler, the checks and the --help listings. Argument counts are
// the content's own (opcodes without an operator still consume their bytes).
#include <array>

#include "platform/show_rows.h"
#include "texgen/operators.h"

namespace texgen {

// Ties each opcode number to the function that carries it out and to the layout of its arguments.
// The build loop decodes a record into gen.op with readOperator, points gen.op.currentLayer at the
// layer to write, and then calls dispatch, which looks the opcode up in kOperatorRuns and hands
// gen.op to the function found. That array is derived from the run column here during compilation,
// so a change to a row reaches the dispatch without a second edit. Lookup by name goes through
// operatorByName, which scans this table and skips rows whose name is null.
constexpr OperatorInfo kOperators[kOpCodeCount] = {
    /*  0 */ {nullptr, nullptr, 0, {}, nullptr},
    /*  1 */ {"cells", "white layer, then distance-to-nearest-point shading", 4, {{"spacing", "seed of the point spacing"}, {"spread", ""}, {"scale", ""}, {"points", "point count x 8"}}, cells},
    /*  2 */ {"sinePlasma", "grey sum of two sine waves", 4, {{"xFreq", ""}, {"xPhase", ""}, {"yFreq", ""}, {"yPhase", ""}}, sinePlasma},
    /*  3 */ {"checker", "black/white checkerboard", 2, {{"cellWidth", ""}, {"cellHeight", ""}}, checker},
    /*  4 */ {"mandelbrot", "grey escape count of the Mandelbrot iteration", 4, {{"xStart", ""}, {"xSpan", ""}, {"yStart", ""}, {"ySpan", ""}}, mandelbrot},
    /*  5 */ {"julia", "grey escape count of a Julia iteration", 2, {{"cRe", ""}, {"cIm", ""}}, julia},
    /*  6 */ {"fern", "white points of an iterated function system", 7, {{"variant", ""}, {"points", "points x 1000"}, {"c1", ""}, {"c2", ""}, {"c3", ""}, {"c4", ""}, {"c5", ""}}, fern},
    /*  7 */ {"cloudNoise", "grey octave value noise", 3, {{"detail", ""}, {"seed", ""}, {"octaves", "octave limit"}}, cloudNoise},
    /*  8 */ {"gradient", "vertical colour gradient", 6, {{"endRed", ""}, {"endGreen", ""}, {"endBlue", ""}, {"startRed", ""}, {"startGreen", ""}, {"startBlue", ""}}, gradient},
    /*  9 */ {"sceneCapture", "renders a scene and copies the frame into layer 1", 2, {{"scene", ""}, {"camera", ""}}, sceneCapture},
    /* 10 */ {nullptr, nullptr, 0, {}, nullptr},
    /* 11 */ {"rectangle", "filled rectangle", 7, {{"x", "centre x"}, {"y", "centre y"}, {"width", ""}, {"height", ""}, {"red", ""}, {"green", ""}, {"blue", ""}}, rectangle},
    /* 12 */ {"disc", "filled disc", 6, {{"x", "centre x"}, {"y", "centre y"}, {"radius", ""}, {"red", ""}, {"green", ""}, {"blue", ""}}, disc},
    /* 13 */ {"radialLight", "adds a colour that fades out towards a radius", 7, {{"x", "centre x"}, {"y", "centre y"}, {"red", "change"}, {"green", "change"}, {"blue", "change"}, {"radius", ""}, {"strength", ""}}, radialLight},
    /* 14 */ {"rotoStamp", "adds a rotated, zoomed copy of another layer", 5, {{"dx", "offset x"}, {"dy", "offset y"}, {"layer", "source layer"}, {"zoom", ""}, {"angle", ""}}, rotoStamp},
    /* 15 */ {"text", "draws the text in white with the font", 3, {{"x", ""}, {"y", ""}, {"advance", ""}}, text},
    /* 16 */ {nullptr, nullptr, 0, {}, nullptr},
    /* 17 */ {"floodFill", "fills the connected region of similar brightness", 6, {{"x", "seed x"}, {"y", "seed y"}, {"red", ""}, {"green", ""}, {"blue", ""}, {"tolerance", ""}}, floodFill},
    /* 18 */ {"grain", "adds grey hash noise with saturation", 1, {{"amount", ""}}, grain},
    /* 19 */ {"sparkles", "plots grey points", 2, {{"count", "point count"}, {"grey", ""}}, sparkles},
    /* 20 */ {"sineWarp", "sine displacement with wrap-around", 4, {{"rowAmp", "row-shift amplitude"}, {"rowFreq", "row-shift frequency"}, {"colAmp", "column-shift amplitude"}, {"colFreq", "column-shift frequency"}}, sineWarp},
    /* 21 */ {"twirl", "swirl around a centre", 5, {{"x", "centre x"}, {"y", "centre y"}, {"angle", "base angle"}, {"twist", ""}, {"radius", ""}}, twirl},
    /* 22 */ {"lens", "radial magnify or shrink", 4, {{"x", "centre x"}, {"y", "centre y"}, {"strength", ""}, {"radius", ""}}, lens},
    /* 23 */ {"glowBlur", "four-neighbour blur with brightness add", 2, {{"passes", ""}, {"brightness", ""}}, glowBlur},
    /* 24 */ {"crossBlur", "horizontal blur with brightness add", 2, {{"passes", ""}, {"brightness", ""}}, crossBlur},
    /* 25 */ {"zoomBlur", "blur sampled towards the centre", 2, {{"passes", ""}, {"zoom", ""}}, zoomBlur},
    /* 26 */ {"sharpen", "3 x 3 sharpen", 0, {}, sharpen},
    /* 27 */ {"channelShift", "shifts each channel by its own value", 4, {{"red", ""}, {"green", ""}, {"blue", ""}, {"saturation", ""}}, channelShift},
    /* 28 */ {"channelZoom", "zooms each channel by its own value", 4, {{"red", ""}, {"green", ""}, {"blue", ""}, {"saturation", ""}}, channelZoom},
    /* 29 */ {"displace", "displacement by another layer", 3, {{"layer", "map layer"}, {"xAmount", ""}, {"yAmount", ""}}, displace},
    /* 30 */ {"displaceOffset", "displacement plus offset", 5, {{"layer", "map layer"}, {"xAmount", ""}, {"xOffset", ""}, {"yAmount", ""}, {"yOffset", ""}}, displaceOffset},
    /* 31 */ {"median", "3 x 3 median", 0, {}, median},
    /* 32 */ {"dilate", "3 x 3 maximum", 0, {}, dilate},
    /* 33 */ {"erode", "3 x 3 minimum", 0, {}, erode},
    /* 34 */ {"edges", "vertical gradient magnitude", 0, {}, edges},
    /* 35 */ {"emboss", "gradient magnitude with a bias of 128", 0, {}, emboss},
    /* 36 */ {"rotoZoom", "rotate and zoom about the centre", 6, {{"dx", "centre offset x"}, {"dy", "centre offset y"}, {"angle", ""}, {"zoom", ""}, {"scaleX", "axis scale"}, {"scaleY", "axis scale"}}, rotoZoom},
    /* 37 */ {"scroll", "wrap-around shift with mirror/flip", 3, {{"dx", "x shift"}, {"dy", "y shift"}, {"mode", "flip mode"}}, scroll},
    /* 38 */ {"spin", "sum or maximum of rotated copies", 4, {{"dx", "shift x"}, {"dy", "shift y"}, {"step", "angle step"}, {"mode", ""}}, spin},
    /* 39 */ {"tile", "tiles the previous layer", 1, {{"repeat", "repeat - 1"}}, tile},
    /* 40 */ {"combine", "weighted combination of two layers", 5, {{"layerA", ""}, {"layerB", ""}, {"weightA", ""}, {"weightB", ""}, {"mode", ""}}, combine},
    /* 41 */ {"mirrorFade", "edge cross-fade for seamless tiling", 2, {{"band", "band width"}, {"direction", ""}}, mirrorFade},
    /* 42 */ {"clear", "all four bytes of every pixel = 0", 0, {}, clear},
    /* 43 */ {"clearColour", "colour = 0, alpha kept", 0, {}, clearColour},
    /* 44 */ {"alphaFromBlue", "alpha = blue", 0, {}, alphaFromBlue},
    /* 45 */ {"invertAlpha", "alpha = 255 - alpha", 0, {}, invertAlpha},
    /* 46 */ {"opaque", "alpha = 255", 0, {}, opaque},
    /* 47 */ {nullptr, nullptr, 0, {}, nullptr},
    /* 48 */ {"invert", "colour = 255 - colour, alpha kept", 0, {}, invert},
    /* 49 */ {"channelScale", "per-channel gain with clamping (/128)", 3, {{"red", ""}, {"green", ""}, {"blue", ""}}, channelScale},
    /* 50 */ {"hueRotate", "hue-wheel channel mix", 3, {{"hue", ""}, {"brightness", ""}, {"contrast", ""}}, hueRotate},
    /* 51 */ {"sineColour", "maps each channel through a sine", 4, {{"red", "frequency"}, {"green", "frequency"}, {"blue", "frequency"}, {"factor", "common factor"}}, sineColour},
    /* 52 */ {nullptr, nullptr, 7, {}, nullptr},
    /* 53 */ {nullptr, nullptr, 7, {}, nullptr},
    /* 54 */ {nullptr, nullptr, 7, {}, nullptr},
    /* 55 */ {nullptr, nullptr, 7, {}, nullptr},
    /* 56 */ {nullptr, nullptr, 1, {}, nullptr},
    /* 57 */ {nullptr, nullptr, 1, {}, nullptr},
    /* 58 */ {nullptr, nullptr, 1, {}, nullptr},
    /* 59 */ {nullptr, nullptr, 0, {}, nullptr},
    /* 60 */ {nullptr, nullptr, 0, {}, nullptr},
    /* 61 */ {nullptr, nullptr, 0, {}, nullptr},
};

// The dispatch reads only the procedures, copied out of the table as it compiles: a
// program that never reads the table itself (the player) links none of its names and
// help texts, and only the procedures of the rows it links.
constexpr auto kOperatorRuns = [] {
    // The empty braces set every entry to null, so a row skipped by the loop ends up the same as a
    // row without an operator.
    std::array<OperatorFn, kOpCodeCount> runs{};
    // The same index addresses both arrays, so opcodes keep their numbers when rows are left out.
    // The has(i) test runs during compilation and must stay a constant expression. If it is false
    // for 3, for example, runs[3] stays null and nothing here refers to checker.
    for (int i = 0; i < kOpCodeCount; ++i)
        if (platform::kShowRows.textureOperators.has(i)) runs[i] = kOperators[i].run;
    // The lambda is called on the spot and its result initialises a constexpr variable, so the
    // array is complete before any run-time initialisation and dispatch can't see it half filled.
    return runs;
}();

// Expects gen.op to be filled and currentLayer to be set, as buildTexture does before each call.
// The operator works in place on that layer and nothing is returned. When no function runs, the
// layer keeps its contents, and buildTexture still copies it forward, so after the first operator
// an opcode without effect passes the previous picture on.
void dispatch() {
    const int code = gen.op.opCode;
    // readOperator stores any byte from the stream as the opcode, so 62 to 255 can arrive here and
    // would index past the 62 entries. The field is signed, hence the lower bound as well.
    if (code < 0 || code >= kOpCodeCount) return;
    // Null means there is nothing to run, and calling through it would be undefined. The operator
    // receives the shared record itself, including arguments left by earlier records: after
    // checker loads two bytes, opArgs[2] to opArgs[6] still hold older values, so a function
    // should read only the arguments its row declares.
    if (OperatorFn run = kOperatorRuns[code]) run(gen.op);
}

}  // namespace texgen
