// Name tables of the content source: object kinds, modifier types, replicator
// modes, blend and normal modes and timeline actions, by the numbers the engine
// reads. The compiler, the decompiler and the checks read only these tables.
#pragma once

#include <cstdint>

namespace tool {

struct NamedValue {
    int value;
    const char* name;
    uint8_t sceneParams = 0;  // actions: parameters that hold scene numbers (bit k: param k)
};

struct NameTable {
    const char* what;  // "object kind", ... (for messages)
    const NamedValue* entries;
    int count;
};

extern const NameTable kObjectKinds;
extern const NameTable kModifierTypes;
extern const NameTable kReplicatorModes;
extern const NameTable kBlendModes;
extern const NameTable kNormalModes;
extern const NameTable kActionTypes;

// The value of a name, or -1.
int valueOf(const NameTable& table, const char* name);
// The name of a value, or null.
const char* nameOf(const NameTable& table, int value);

constexpr int kPassKind = 20;

// Action parameters that hold scene numbers (bit k: param k), which must be below 64.
uint8_t actionSceneParams(int actionType);

}  // namespace tool
