#include "render/replicator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/scene_database.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/show_rows.h"

namespace render {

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

}  // namespace

// Copy j of object i, record t = i + j, while its mode places it: o and list are
// the copy's record and modifier list, (px, py, pz) the source's position, S its
// spacing as a double and a the copy's angle, 360 j / (copies + 1) whole degrees.
// Positions are worked out at single precision, each step rounded to nearest, and
// then truncated: a whole single-precision value stays whole (a double would land
// just below it after the trigonometry).
struct Replica {
    const content::ObjectReplicator& r;
    content::ObjectRecord* objects;
    content::ModifierList* lists;
    int i, j, t, n, spacing;
    uint8_t mode, added;
    double px, py, pz, S;
    int a;
    content::ObjectRecord& o;
    content::ModifierList& list;

    // S cos a and S sin a for an angle a in whole degrees.
    double cosine(int degrees) const {
        return toSingle(S * toSingle(std::cos(toSingle(degrees * kDegree))));
    }
    double sine(int degrees) const {
        return toSingle(S * toSingle(std::sin(toSingle(degrees * kDegree))));
    }

    void circleY();
    void circleZ();
    void circleX();
    void rowX();
    void rowY();
    void rowZ();
    void growing();
    void ring();
    void chain();
    void mirror();
    void scatter();
    void scatterSphere();
};

void Replica::circleY() {
    o.posX = platform::truncToInt16(toSingle(px + S - cosine(a)));
    o.posZ = platform::truncToInt16(toSingle(pz - sine(a)));
    append(list, n, added, int16_t(-256 * j / (r.copies + 1)), true);
}

void Replica::circleZ() {
    o.posX = platform::truncToInt16(toSingle(px + S - cosine(a)));
    o.posY = platform::truncToInt16(toSingle(py - sine(a)));
    append(list, n, added, int16_t(256 * j / (r.copies + 1)), true);
}

void Replica::circleX() {
    o.posZ = platform::truncToInt16(toSingle(pz + S - cosine(a)));
    o.posY = platform::truncToInt16(toSingle(py - sine(a)));
    append(list, n, added, int16_t(256 * j / (r.copies + 1)), true);
}

void Replica::rowX() {
    o.posX = platform::truncToInt16(px + j * S);
}

void Replica::rowY() {
    o.posY = platform::truncToInt16(py + j * S);
}

void Replica::rowZ() {
    o.posZ = platform::truncToInt16(pz + j * S);
}

void Replica::growing() {
    const content::ObjectRecord& prev = objects[t - 1];
    o.sizeA = platform::truncToInt16(toSingle(double(prev.sizeA * spacing) / 256));
    o.sizeB = platform::truncToInt16(toSingle(double(prev.sizeB * spacing) / 256));
    o.sizeC = platform::truncToInt16(toSingle(double(prev.sizeC * spacing) / 256));
}

void Replica::ring() {
    const int a2 = 360 * j / r.copies;
    o.posX = platform::truncToInt16(toSingle(px - cosine(a2)));
    o.posY = platform::truncToInt16(toSingle(py - sine(a2)));
}

void Replica::chain() {
    // j repetitions of the source's last S entries after entry n - 1.
    const int run = spacing;
    for (int c = 0; c < j && run > 0; ++c)
        for (int k = 0; k < run; ++k) {
            const int to = n + c * run + k;
            const int from = n - run + k;
            if (to >= kMaxModifiers || to < 0) break;
            if (from >= 0 && from < kMaxModifiers) list.modifiers[to] = lists[i].modifiers[from];
        }
    const int count = (lists[t - 1].modifierCount + (spacing & 255)) & 255;
    list.modifierCount = uint8_t(std::min(count, kMaxModifiers));
}

void Replica::mirror() {
    append(list, n, added, 0, false);
    o.normalMode = mirroredNormalMode(o.normalMode);
}

// Mode 13 moves in x, y and z, mode 14 in x and z.
void Replica::scatter() {
    // Products in 32-bit integers, the division in floating point.
    auto offset = [&] { return toSingle(double((platform::rand() - 16384) * spacing) / 256); };
    o.posX = platform::truncToInt16(toSingle(o.posX + offset()));
    if (mode == 13) o.posY = platform::truncToInt16(toSingle(o.posY + offset()));
    o.posZ = platform::truncToInt16(toSingle(o.posZ + offset()));
}

void Replica::scatterSphere() {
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
}

constexpr ReplicatorMode kReplicatorModes[kReplicatorModeCount] = {
    {"circleY", "circle through the source in the x-z plane, copies turned about y",
     &Replica::circleY, 12},
    {"circleZ", "circle through the source in the x-y plane, copies turned about z",
     &Replica::circleZ, 13},
    {"circleX", "circle through the source in the z-y plane, copies turned about x",
     &Replica::circleX, 11},
    {"rowX", "row along x, spacing apart", &Replica::rowX},
    {"rowY", "row along y", &Replica::rowY},
    {"rowZ", "row along z", &Replica::rowZ},
    {"same", "copies keep their records and take the source's modifiers", nullptr},
    {"growing", "each copy's sizes = the previous one's x spacing / 256", &Replica::growing},
    {"ring", "circle of radius spacing around the source in the x-y plane", &Replica::ring},
    {"chain", "copy j repeats the source's last spacing modifiers j times", &Replica::chain},
    {"mirrorX", "mirror (modifier 14), normal modes swapped", &Replica::mirror, 14},
    {"mirrorY", "mirror (modifier 15), normal modes swapped", &Replica::mirror, 15},
    {"mirrorZ", "mirror (modifier 16), normal modes swapped", &Replica::mirror, 16},
    {"scatter", "random offsets in x, y, z of up to +-64 x spacing", &Replica::scatter},
    {"scatterXZ", "random offsets in x and z", &Replica::scatter},
    {"scatterSphere", "random points on a sphere of radius 64 x spacing", &Replica::scatterSphere},
};

namespace {

// What the copies read of a row (an empty one for modes without a row).
struct Placement {
    PlaceFn place = nullptr;
    int addedModifier = -1;
};

// Copied out of the table as it compiles: a program that never reads the table itself
// (the player) links none of its names and help texts, and only the placements of the
// rows it links.
constexpr auto kPlacements = [] {
    std::array<Placement, kReplicatorModeCount> places{};
    for (int m = 0; m < kReplicatorModeCount; ++m)
        if (platform::kShowRows.replicatorModes.has(m))
            places[m] = {kReplicatorModes[m].place, kReplicatorModes[m].addedModifier};
    return places;
}();

void replicate(int s, int i) {
    const content::ObjectReplicator r = scene.replicators[s][i];
    content::ObjectRecord* objects = scene.objects[s];
    content::ModifierList* lists = scene.modifierLists[s];
    const int n = std::min<int>(lists[i].modifierCount, kMaxModifiers);
    // Copies past the scene's 256 records are not made: they would be written past the
    // table (the content keeps within it, but nothing checks that).
    const int copies = std::min<int>(r.copies, 255 - i);
    const uint8_t mode = r.mode;
    const Placement placement = mode < kReplicatorModeCount ? kPlacements[mode] : Placement{};
    platform::srand(uint32_t(int32_t(r.seed)));

    const bool appends = placement.addedModifier >= 0;
    const auto added = uint8_t(placement.addedModifier);
    for (int j = 1; j <= copies; ++j) {
        const int t = i + j;
        if (mode != 6) objects[t] = objects[i];
        std::copy(lists[i].modifiers, lists[i].modifiers + n, lists[t].modifiers);
        const int wanted = std::min(appends ? n + 1 : n, kMaxModifiers);
        lists[t].modifierCount = uint8_t(std::max<int>(lists[t].modifierCount, wanted));
    }

    const double px = objects[i].posX, py = objects[i].posY, pz = objects[i].posZ;
    const int spacing = r.spacing;
    const double S = spacing;
    for (int j = 1; j <= copies; ++j) {
        const int t = i + j;
        const int a = 360 * j / (r.copies + 1);
        Replica copy{r,     objects, lists, i,  j, t, n,          spacing, mode,
                     added, px,      py,    pz, S, a, objects[t], lists[t]};
        if (placement.place) (copy.*placement.place)();
    }
}

}  // namespace

void replicateObjects() {
    const int s = scene.currentScene & 63;
    for (int i = 0; i < scene.objectCount[s]; ++i)
        if (scene.replicators[s][i].copies != 0) replicate(s, i);
}

}  // namespace render
