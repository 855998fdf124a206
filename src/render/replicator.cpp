#include "render/replicator.h"

#include <algorithm>
#include <cmath>

#include "content/scene_database.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace render {

const ReplicatorMode kReplicatorModes[kReplicatorModeCount] = {
    {"circleY", "circle through the source in the x-z plane, copies turned about y"},
    {"circleZ", "circle through the source in the x-y plane, copies turned about z"},
    {"circleX", "circle through the source in the z-y plane, copies turned about x"},
    {"rowX", "row along x, spacing apart"},
    {"rowY", "row along y"},
    {"rowZ", "row along z"},
    {"same", "copies keep their records and take the source's modifiers"},
    {"growing", "each copy's sizes = the previous one's x spacing / 256"},
    {"ring", "circle of radius spacing around the source in the x-y plane"},
    {"chain", "copy j repeats the source's last spacing modifiers j times"},
    {"mirrorX", "mirror (modifier 14), normal modes swapped"},
    {"mirrorY", "mirror (modifier 15), normal modes swapped"},
    {"mirrorZ", "mirror (modifier 16), normal modes swapped"},
    {"scatter", "random offsets in x, y, z of up to +-64 x spacing"},
    {"scatterXZ", "random offsets in x and z"},
    {"scatterSphere", "random points on a sphere of radius 64 x spacing"},
};

namespace {

using content::scene;
using platform::toSingle;

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kMaxModifiers = content::kModifiersPerObject;

// Writes entry n of the copy's list (type and p4), if the list has room for it.
void append(content::ModifierList& list, int n, uint8_t type, int16_t p4, bool withP4) {
    if (n >= kMaxModifiers) return;
    list.modifiers[n].type = type;
    if (withP4) list.modifiers[n].p4 = p4;
}

uint8_t mirroredNormalMode(uint8_t mode) {
    switch (mode) {
        case 0:
            return 2;
        case 2:
            return 0;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return mode;
    }
}

void replicate(int s, int i) {
    const content::ObjectReplicator r = scene.replicators[s][i];
    content::ObjectRecord* objects = scene.objects[s];
    content::ModifierList* lists = scene.modifierLists[s];
    const int n = std::min<int>(lists[i].modifierCount, kMaxModifiers);
    // Copies past the scene's 256 records are not made: they would be written past the
    // table (the content keeps within it, but nothing checks that).
    const int copies = std::min<int>(r.copies, 255 - i);
    const uint8_t mode = r.mode;
    platform::srand(uint32_t(int32_t(r.seed)));

    const bool appends = mode <= 2 || (mode >= 10 && mode <= 12);
    for (int j = 1; j <= copies; ++j) {
        const int t = i + j;
        if (mode != 6) objects[t] = objects[i];
        std::copy(lists[i].modifiers, lists[i].modifiers + n, lists[t].modifiers);
        const int wanted = std::min(appends ? n + 1 : n, kMaxModifiers);
        lists[t].modifierCount = uint8_t(std::max<int>(lists[t].modifierCount, wanted));
    }

    // Positions are worked out at single precision, each step rounded to nearest, and
    // then truncated: a whole single-precision value stays whole (a double would land
    // just below it after the trigonometry).
    const double px = objects[i].posX, py = objects[i].posY, pz = objects[i].posZ;
    const int spacing = r.spacing;
    const double S = spacing;
    // S cos a and S sin a for an angle a in whole degrees.
    auto cosine = [S](int degrees) {
        return toSingle(S * toSingle(std::cos(toSingle(degrees * kDegree))));
    };
    auto sine = [S](int degrees) {
        return toSingle(S * toSingle(std::sin(toSingle(degrees * kDegree))));
    };
    for (int j = 1; j <= copies; ++j) {
        const int t = i + j;
        content::ObjectRecord& o = objects[t];
        content::ModifierList& list = lists[t];
        const int a = 360 * j / (r.copies + 1);
        switch (mode) {
            case 0:
                o.posX = platform::truncToInt16(toSingle(px + S - cosine(a)));
                o.posZ = platform::truncToInt16(toSingle(pz - sine(a)));
                append(list, n, 12, int16_t(-256 * j / (r.copies + 1)), true);
                break;
            case 1:
                o.posX = platform::truncToInt16(toSingle(px + S - cosine(a)));
                o.posY = platform::truncToInt16(toSingle(py - sine(a)));
                append(list, n, 13, int16_t(256 * j / (r.copies + 1)), true);
                break;
            case 2:
                o.posZ = platform::truncToInt16(toSingle(pz + S - cosine(a)));
                o.posY = platform::truncToInt16(toSingle(py - sine(a)));
                append(list, n, 11, int16_t(256 * j / (r.copies + 1)), true);
                break;
            case 3:
                o.posX = platform::truncToInt16(px + j * S);
                break;
            case 4:
                o.posY = platform::truncToInt16(py + j * S);
                break;
            case 5:
                o.posZ = platform::truncToInt16(pz + j * S);
                break;
            case 7: {
                const content::ObjectRecord& prev = objects[t - 1];
                o.sizeA = platform::truncToInt16(toSingle(double(prev.sizeA * spacing) / 256));
                o.sizeB = platform::truncToInt16(toSingle(double(prev.sizeB * spacing) / 256));
                o.sizeC = platform::truncToInt16(toSingle(double(prev.sizeC * spacing) / 256));
                break;
            }
            case 8: {
                const int a2 = 360 * j / r.copies;
                o.posX = platform::truncToInt16(toSingle(px - cosine(a2)));
                o.posY = platform::truncToInt16(toSingle(py - sine(a2)));
                break;
            }
            case 9: {
                // j repetitions of the source's last S entries after entry n - 1.
                const int run = spacing;
                for (int c = 0; c < j && run > 0; ++c)
                    for (int k = 0; k < run; ++k) {
                        const int to = n + c * run + k;
                        const int from = n - run + k;
                        if (to >= kMaxModifiers || to < 0) break;
                        if (from >= 0 && from < kMaxModifiers)
                            list.modifiers[to] = lists[i].modifiers[from];
                    }
                const int count = (lists[t - 1].modifierCount + (spacing & 255)) & 255;
                list.modifierCount = uint8_t(std::min(count, kMaxModifiers));
                break;
            }
            case 10:
            case 11:
            case 12:
                append(list, n, uint8_t(14 + (mode - 10)), 0, false);
                o.normalMode = mirroredNormalMode(o.normalMode);
                break;
            case 13:
            case 14: {
                // Products in 32-bit integers, the division in floating point.
                auto offset = [&] {
                    return toSingle(double((platform::rand() - 16384) * spacing) / 256);
                };
                o.posX = platform::truncToInt16(toSingle(o.posX + offset()));
                if (mode == 13) o.posY = platform::truncToInt16(toSingle(o.posY + offset()));
                o.posZ = platform::truncToInt16(toSingle(o.posZ + offset()));
                break;
            }
            case 15: {
                const double radius = 64.0 * S;
                const double phi = 7.0 * platform::rand() / 32768;
                const double theta = 7.0 * platform::rand() / 32768;
                const double sinPhi = toSingle(std::sin(phi)), cosPhi = toSingle(std::cos(phi));
                const double sinTheta = toSingle(std::sin(theta));
                const double cosTheta = toSingle(std::cos(theta));
                auto along = [&](double f) { return toSingle(toSingle(f * cosPhi) * radius); };
                o.posX = platform::truncToInt16(toSingle(o.posX - along(sinTheta)));
                o.posY = platform::truncToInt16(toSingle(o.posY + along(cosTheta)));
                o.posZ = platform::truncToInt16(toSingle(o.posZ - toSingle(sinPhi * radius)));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

void replicateObjects() {
    const int s = scene.currentScene & 63;
    for (int i = 0; i < scene.objectCount[s]; ++i)
        if (scene.replicators[s][i].copies != 0) replicate(s, i);
}

}  // namespace render
