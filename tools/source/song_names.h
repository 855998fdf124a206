// How the song source spells note cells and lists the names of the unit
// catalogue in its messages.
#pragma once

#include <cstdint>
#include <string>

#include "synth/unit_table.h"

namespace tool {

// A pattern cell: "C-4".."G-8" and sharps "C#4" (A-4 is note 81, 440 Hz), "..."
// hold, "===" release, "=80".."=FF" the other release bytes, "$02".."$17" the
// notes below C-0. Returns the byte, or -1 for anything else.
int parseCell(const std::string& cell);
std::string cellName(uint8_t b);

// A raw parameter's value by its names ("sine+lfo", "low+peak", "swap"), or ""
// when the value has no spelling in names.
std::string valueName(const synth::ParamInfo& param, uint8_t value);

// " (a, b, c)" lists for messages.
std::string unitNameList();
std::string paramList(const synth::UnitInfo& unit);
std::string valueList(const synth::ParamInfo& param);
std::string wordList(const synth::UnitInfo& unit);

}  // namespace tool
