// Name tables of the content source: object kinds, modifier types, replicator
// modes and timeline actions come from the engine's own catalogues; blend and
// normal modes are listed here. The compiler, the decompiler and the checks read
// only these tables.
#pragma once

#include <cstdint>

namespace tool {

struct NamedValue {
    int value;
    const char* name;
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

}  // namespace tool
