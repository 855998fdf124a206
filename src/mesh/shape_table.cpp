/*
 * Defines the constant table of kinds and the lookups into it by number and by name. A row pairs a
 * begin function with the point function that reads what it prepared: ellipsoidPoint takes its
 * sines from both the column and the row arrays, so its rows name beginEllipsoid or beginDome,
 * while the tubes need the column arrays alone. A second table, filtered by platform::kShowRows,
 * is derived from the first at compile time and holds just the flags and the two function
 * pointers. Both number lookups answer an unknown kind with an empty row instead of failing.
 */
#include <array>
#include <cstring>

#include "mesh/shape_kinds.h"
#include "platform/show_rows.h"

namespace mesh {

namespace {
// 1 | 2 = 3; the rows that also sample the map add 4 and get 7, which still fits the uint8_t flags
// field.
constexpr uint8_t kBox = kSixFaces | kFullDetail;
constexpr const char* kRadii[3] = {"radius x", "radius y", "radius z"};
}  // namespace

// clang-format off
constexpr ShapeKindInfo kShapeKinds[kShapeKindCount] = {
    /* 0 */ {"ellipsoid", "ellipsoid, pole to pole over the rows", {kRadii[0], kRadii[1], kRadii[2]},
             0, beginEllipsoid, ellipsoidPoint},
    /* 1 */ {"tube", "open tube along z, the ring over the columns",
             {"radius x", "radius y", "half length"}, 0, beginColumnAngles, tubePoint},
    /* 2 */ {"closedTube", "tube closed at both ends", {"radius x", "radius y", "half length"},
             0, beginColumnAngles, tubeClosedPoint},
    /* 3 */ {"cappedTube", "tube closed at the far end", {"radius x", "radius y", "half length"},
             0, beginColumnAngles, tubeClosedFarPoint},
    /* 4 */ {"plane", "plane in x-y", {"half width", "half height", nullptr}, 0, nullptr, planePoint},
    /* 5 */ {"heightField", "plane in x-z pushed down y by the material's map",
             {"half width", "half depth", nullptr}, kHeightMapped, nullptr, heightFieldPoint},
    /* 6 */ {"displacedEllipsoid", "ellipsoid pushed out by the material's map",
             {kRadii[0], kRadii[1], kRadii[2]}, kHeightMapped, beginEllipsoid,
             displacedEllipsoidPoint},
    /* 7 */ {"displacedTube", "open tube pushed out by the material's map",
             {"radius x", "radius y", "half length"}, kHeightMapped, beginColumnAngles,
             displacedTubePoint},
    /* 8 */ {"box", "box of six faces", {"half width", "half height", "half depth"}, kBox,
             beginBoxFace, boxPoint},
    /* 9 */ {"bulgedBox", "box whose faces the material's map pushes out",
             {"half width", "half height", "half depth"}, kBox | kHeightMapped, beginBoxFace,
             boxOutPoint},
    /* 10 */ {"dentedBox", "box whose faces the material's map pushes in",
              {"half width", "half height", "half depth"}, kBox | kHeightMapped, beginBoxFace,
              boxInPoint},
    /* 11 */ {"screenQuad", "quad in screen units, drawn without depth test",
              {"width (256 = screen)", "height", nullptr}, kScreenSpace, nullptr, screenQuadPoint},
    /* 12 */ {"depthClear", "clears the depth buffer", {nullptr, nullptr, nullptr}, kFullDetail,
              nullptr, nullptr},
    /* 13 */ {"torus", "ring round the x axis over the rows",
              {"x scale", "tube widening", "ring radius"}, kFullDetail, beginTorus, torusPoint},
    /* 14 */ {"displacedTorus", "torus pushed out by the material's map",
              {"x scale", "tube widening", "ring radius"}, kHeightMapped, beginTorus,
              displacedTorusPoint},
    /* 15 */ {"directionalLight", "directional light, drawn as a marker sphere",
              {nullptr, "linear attenuation", "quadratic attenuation"}, 0, beginEllipsoid, markerSpherePoint},
    /* 16 */ {"pointLight", "point light, drawn as a marker sphere", {"range", "linear attenuation", "quadratic attenuation"}, 0, beginEllipsoid, markerSpherePoint},
    /* 17 */ {"pathTube", "tube whose rings follow the object's point list",
              {"radius x", "radius y", "half length"}, kFullDetail, beginColumnAngles,
              pathTubePoint},
    /* 18 */ {"sweptRing", "rings along the point list, tilted along its direction",
              {"radius x", "radius y", "half length"}, 0, beginColumnAngles, sweptRingPoint},
    /* 19 */ {"screenGrab", "copies the frame so far into the object's texture",
              {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
    /* 20 */ {"pass", "draws scene posX with camera posY", {nullptr, nullptr, nullptr}, 0, nullptr,
              nullptr},
    /* 21 */ {"fog", "sets the fog from the object's material", {"fog start", "fog end", nullptr},
              0, nullptr, nullptr},
    /* 22 */ {"billboard", "plane that always faces the camera", {"half width", "half height", nullptr},
              kBillboard, nullptr, planePoint},
    /* 23 */ {"dome", "upper half of an ellipsoid", {kRadii[0], kRadii[1], kRadii[2]}, 0, beginDome,
              ellipsoidPoint},
    /* 24 */ {},
    /* 25 */ {"filterSetter", "sets the texture filters of stages 0..2 from posX, posY, posZ",
              {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
    /* 26 */ {"shadeSetter", "sets the shade mode from posX", {nullptr, nullptr, nullptr}, 0,
              nullptr, nullptr},
    /* 27 */ {"marker", "marker sphere of radius 32", {nullptr, nullptr, nullptr}, 0, beginEllipsoid,
              markerSpherePoint},
    /* 28 */ {"eyeMirror", "mirrors the camera eye in x for the rest of the pass",
              {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
    /* 29 */ {"blendedOnly", "no shape; drawn only in the blended pass", {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
    /* 30 */ {"blendedOnly2", "as blendedOnly", {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
    /* 31 */ {"splineObject", "line strip through the object's point list",
              {nullptr, nullptr, nullptr}, 0, nullptr, nullptr},
};
// clang-format on

const ShapeKindInfo& shapeKind(uint8_t kind) {
    // Value-initialised, so its pointers are null and its flags 0. It is static because the
    // function hands out a reference that must outlive the call.
    static const ShapeKindInfo none{};
    // kind is unsigned, so the upper bound is the one check needed: 31 reads the last row, 32 gets
    // none. Kind 24 passes the check but its row is just as empty.
    return kind < kShapeKindCount ? kShapeKinds[kind] : none;
}

namespace {
// The lambda runs during compilation, so kShapeRuns needs no start-up code and can be read from
// other static initialisers. This requires kShapeKinds and kShowRows.shapeKinds.has to be usable
// in constant expressions.
constexpr auto kShapeRuns = [] {
    // The braces clear the whole array first, so a kind skipped by the test below keeps flags 0
    // and null pointers, the same as none in shapeRun.
    std::array<ShapeRun, kShapeKindCount> runs{};
    for (int k = 0; k < kShapeKindCount; ++k)
        if (platform::kShowRows.shapeKinds.has(k))
            runs[k] = {kShapeKinds[k].flags, kShapeKinds[k].begin, kShapeKinds[k].point};
    return runs;
}();
}  // namespace

// A kind left out by kShowRows looks exactly like one that does not exist. The two pointers are
// null independently: kind 4 has a point function but no begin, and kind 12 has neither, so test
// each before calling it.
const ShapeRun& shapeRun(uint8_t kind) {
    static constexpr ShapeRun none{};
    return kind < kShapeKindCount ? kShapeRuns[kind] : none;
}

// Compares whole names with case, in row order: "box" gives 8, "Box" gives -1. The name must be a
// terminated string, not null, since strcmp reads it. The search uses the full table, so it can
// return a kind whose shapeRun row is empty.
int shapeKindByName(const char* name) {
    for (int k = 0; k < kShapeKindCount; ++k)
        if (kShapeKinds[k].name && std::strcmp(kShapeKinds[k].name, name) == 0) return k;
    // Test for -1 before narrowing the result to uint8_t: it would become 255, which the lookups
    // above quietly answer with an empty row.
    return -1;
}

}  // namespace mesh
