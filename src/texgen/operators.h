// Every texture operator, by family. The table in operator_table.cpp maps opcodes
// to them; each runs on op.currentLayer with op.opArgs (a1..a7 = opArgs[0..6]).
#pragma once

#include "texgen/generator.h"

namespace texgen {

// generators.cpp
void cells(OperatorRecord& op);
void sinePlasma(OperatorRecord& op);
void checker(OperatorRecord& op);
void mandelbrot(OperatorRecord& op);
void julia(OperatorRecord& op);
void fern(OperatorRecord& op);
void cloudNoise(OperatorRecord& op);
void gradient(OperatorRecord& op);

// drawing.cpp
void rectangle(OperatorRecord& op);
void disc(OperatorRecord& op);
void text(OperatorRecord& op);
void floodFill(OperatorRecord& op);
void grain(OperatorRecord& op);
void sparkles(OperatorRecord& op);

// transforms.cpp, warps.cpp
void rotoStamp(OperatorRecord& op);
void sineWarp(OperatorRecord& op);
void twirl(OperatorRecord& op);
void lens(OperatorRecord& op);
void zoomBlur(OperatorRecord& op);
void channelShift(OperatorRecord& op);
void channelZoom(OperatorRecord& op);
void displace(OperatorRecord& op);
void displaceOffset(OperatorRecord& op);
void rotoZoom(OperatorRecord& op);
void scroll(OperatorRecord& op);
void spin(OperatorRecord& op);
void tile(OperatorRecord& op);
void mirrorFade(OperatorRecord& op);

// filters.cpp (neighbourhood), blurs.cpp (packed blurs)
void glowBlur(OperatorRecord& op);
void crossBlur(OperatorRecord& op);
void sharpen(OperatorRecord& op);
void median(OperatorRecord& op);
void dilate(OperatorRecord& op);
void erode(OperatorRecord& op);
void edges(OperatorRecord& op);
void emboss(OperatorRecord& op);

// combine.cpp, colour.cpp
void radialLight(OperatorRecord& op);
void combine(OperatorRecord& op);
void clear(OperatorRecord& op);
void clearColour(OperatorRecord& op);
void alphaFromBlue(OperatorRecord& op);
void invertAlpha(OperatorRecord& op);
void opaque(OperatorRecord& op);
void invert(OperatorRecord& op);
void channelScale(OperatorRecord& op);
void hueRotate(OperatorRecord& op);
// The three hue-wheel entries hueRotate weighs for hue argument `hue`. Entries
// from kHueWheelSetEntries on hold no weight of their own (they stay 0).
constexpr int kHueWheelSetEntries = 252;
void hueWheelIndices(int hue, int index[3]);
void sineColour(OperatorRecord& op);

// The scene capture operator lives with the renderer (it draws a frame).
void sceneCapture(OperatorRecord& op);

}  // namespace texgen
