#include "source/content_names.h"

#include <cstring>
#include <iterator>

namespace tool {

namespace {

const NamedValue kKinds[] = {
    {0, "ellipsoid"},     {1, "tube"},          {2, "closedTube"},     {3, "cappedTube"},
    {4, "plane"},         {5, "heightField"},   {6, "bumpyEllipsoid"}, {7, "bumpyTube"},
    {8, "box"},           {9, "boxOut"},        {10, "boxIn"},         {11, "screenQuad"},
    {12, "depthClear"},   {13, "torus"},        {14, "bumpyTorus"},    {15, "directionalLight"},
    {16, "pointLight"},   {17, "pathTube"},     {18, "sweptRing"},     {19, "screenGrab"},
    {20, "pass"},         {21, "fog"},          {22, "billboard"},     {23, "dome"},
    {25, "filterSetter"}, {26, "shadeSetter"},  {27, "marker"},        {28, "eyeMirror"},
    {29, "blendedOnly"},  {30, "blendedOnly2"}, {31, "spline"},
};

const NamedValue kModifiers[] = {
    {0, "sphereify"},
    {1, "clampBox"},
    {2, "twistX"},
    {3, "twistY"},
    {4, "twistZ"},
    {5, "swayY"},
    {6, "swayZ"},
    {7, "swayX"},
    {8, "turnX"},
    {9, "turnY"},
    {10, "turnZ"},
    {11, "rotateX"},
    {12, "rotateY"},
    {13, "rotateZ"},
    {14, "mirrorX"},
    {15, "mirrorY"},
    {16, "mirrorZ"},
    {17, "scaleAbout"},
    {18, "scaleInside"},
    {19, "scale"},
    {20, "scaleX"},
    {21, "scaleY"},
    {22, "scaleZ"},
    {23, "taperY"},
    {24, "taperX"},
    {25, "taperZ"},
    {26, "shearXY"},
    {27, "shearYX"},
    {28, "shearZY"},
    {29, "waveTurnY"},
    {30, "waveTurnZ"},
    {31, "waveTurnX"},
    {32, "bend"},
    {33, "bendAbout"},
    {34, "translate"},
    {35, "wobble"},
    {36, "wobbleBack"},
    {37, "waves"},
    {38, "ripple"},
    {39, "selectInside"},
    {40, "deselectInside"},
    {41, "selectAll"},
    {42, "deselectAll"},
    {43, "invertSelection"},
    {44, "thinSelection"},
    {45, "selectOnlyInside"},
    {46, "uvRotate"},
    {47, "uvWobble"},
    {48, "uvSwirl"},
    {49, "uvZoom"},
    {50, "uvWaveU"},
    {51, "uvWaveV"},
    {52, "uvPlanarXY"},
    {53, "uvPlanarXZ"},
    {54, "uvPlanarYZ"},
    {55, "uvScale"},
    {56, "uvOffset"},
    {57, "point"},
    {58, "waveFrequencies"},
    {59, "wavePhases"},
    {60, "waveSine"},
    {61, "waveAbsSine"},
    {62, "waveSawtooth"},
    {63, "animSpeed"},
};

const NamedValue kReplicators[] = {
    {0, "circleY"},  {1, "circleZ"},  {2, "circleX"},    {3, "rowX"},
    {4, "rowY"},     {5, "rowZ"},     {6, "same"},       {7, "growing"},
    {8, "ring"},     {9, "chain"},    {10, "mirrorX"},   {11, "mirrorY"},
    {12, "mirrorZ"}, {13, "scatter"}, {14, "scatterXZ"}, {15, "scatterSphere"},
};

const NamedValue kBlends[] = {
    {0, "opaque"}, {1, "add"}, {2, "revSubtract"}, {3, "subtract"},
    {4, "min"},    {5, "max"}, {6, "alphaTest"},
};

const NamedValue kNormals[] = {
    {0, "outside"},  {1, "unlit"},          {2, "inside"},
    {3, "twoSided"}, {4, "twoSidedInside"}, {5, "marker"},
};

// The third field marks the parameters that hold scene numbers (bit k: param k).
const NamedValue kActions[] = {
    {0, "SetScn", 0b1},    {1, "SetCam"},        {2, "SldCam"},       {3, "SldMat"},
    {4, "SldObj", 0b101},  {5, "CamCap", 0b101}, {6, "SetNorm", 0b1}, {7, "GetSplObj", 0b10},
    {8, "SplineObj", 0b1}, {9, "GetSplCam"},     {10, "SplineCam"},   {11, "pCamEye"},
    {12, "pCamTgt"},
};

}  // namespace

const NameTable kObjectKinds{"object kind", kKinds, int(std::size(kKinds))};
const NameTable kModifierTypes{"modifier type", kModifiers, int(std::size(kModifiers))};
const NameTable kReplicatorModes{"replicator mode", kReplicators, int(std::size(kReplicators))};
const NameTable kBlendModes{"blend mode", kBlends, int(std::size(kBlends))};
const NameTable kNormalModes{"normal mode", kNormals, int(std::size(kNormals))};
const NameTable kActionTypes{"action", kActions, int(std::size(kActions))};

int valueOf(const NameTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.entries[i].name, name) == 0) return table.entries[i].value;
    return -1;
}

const char* nameOf(const NameTable& table, int value) {
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].value == value) return table.entries[i].name;
    return nullptr;
}

uint8_t actionSceneParams(int actionType) {
    for (const NamedValue& a : kActions)
        if (a.value == actionType) return a.sceneParams;
    return 0;
}

}  // namespace tool
