// The timeline: the show clock, the event track and the running transitions
// (camera slide and capture, material and object slides, spline rides) that change
// the live scene database once per frame before anything is drawn.
#pragma once

#include <cstdint>

namespace timeline {

// Records of the object slide and ride tables; their 8-bit counts allow 255 in use.
constexpr int kSlideCapacity = 256;
constexpr int kSplineSlotCount = 256;
constexpr int kSplinePoints = 64;  // control points per slot
constexpr int kMaxSplineSegments = kSplinePoints - 3;

// A camera path from `first` to `last` takes |last - first| + 3 points; a longer
// run does not fit a slot and the action does nothing.
inline bool cameraSplineFits(int first, int last) {
    return (last > first ? last - first : first - last) <= kMaxSplineSegments;
}

struct CameraSlide {
    int32_t active;
    uint8_t fromCamera;
    uint8_t toCamera;
    double start;     // ms
    double duration;  // ms
};

struct CameraCapture {
    uint8_t active;
    uint8_t targetScene;
    uint8_t targetObject;
    uint8_t eyeScene;
    uint8_t eyeObject;
};

struct MaterialSlide {
    double duration;
    double start;
    uint8_t targetMaterial;
    uint8_t active;
};

struct ObjectSlide {
    double duration;
    double start;
    uint8_t active;
    uint8_t scene;
    uint8_t object;
    uint8_t targetScene;
    uint8_t targetObject;
};

// One control point; eye, roll and zoom are filled for camera paths only.
struct SplineEntry {
    double segmentLength;  // entries 1 .. count - 3: distance to the next entry's position
    double x, y, z;        // position (a camera path: the camera's target)
    double eyeX, eyeY, eyeZ;
    double roll;
    double zoom;
};

// Segment s runs from entry s + 1 to entry s + 2; entries s and s + 3 shape it.
struct SplineSlot {
    uint8_t count;  // control points in use
    double totalLength;
    SplineEntry entries[kSplinePoints];
};

struct ObjectRide {
    uint8_t active;
    double duration;
    uint8_t segment;
    uint8_t scene;
    uint8_t object;
    uint8_t slot;
    // Segments timed at the start; a slot rebuilt with more points later has no
    // times for the extra segments, so the ride ends where its timing ends.
    uint8_t segmentCount;
    double segmentStart[kSplinePoints];     // ms
    double segmentDuration[kSplinePoints];  // ms
};

struct CameraRide {
    uint8_t active;
    uint8_t slot;
    uint8_t segment;
    uint8_t endSegment;
    double segmentStart;
    double segmentDuration;
    double totalLength;  // of the segments the ride plays
    double duration;
};

struct TimelineState {
    double currentEventTime;  // scheduled time of the event being executed, ms
    CameraSlide cameraSlide;
    CameraCapture cameraCapture;
    MaterialSlide materialSlides[256];
    ObjectSlide objectSlides[kSlideCapacity];
    uint8_t objectSlideCount;
    SplineSlot splineSlots[kSplineSlotCount];
    ObjectRide objectRides[kSlideCapacity];
    uint8_t objectRideCount;
    CameraRide cameraRide;
};

// The one instance, zero at program start. Tests reset it with resetTimelineState().
extern TimelineState& state;
void resetTimelineState();

// One frame of the show: clock, due events, then every running transition.
void runTimeline();

// What show start clears: fired flags, object and material slides, and the
// camera slide and capture. Rides and spline slots live on.
void clearTimelineRunningState();

// Per-frame updates, in the order runTimeline calls them.
void updateCameraCapture();
void updateCameraSlide();
void updateCameraRide();
void updateMaterialSlides();
void updateObjectRides();
void updateObjectSlides();

// Progress of a transition at the frame's clock: a single-precision float.
// A zero duration is over at once: t = 1 at its start instant, past 1 afterwards.
double transitionProgress(double start, double duration);

// An interpolated value written to an int16 (or int32) field: truncated toward
// zero, low 16 bits kept; values beyond any integer range give 0.
int16_t toField(double value);

// a × (1 - t) + b × t at single precision, with the weights as given.
double blend(double a, double b, double t, double oneMinusT);

}  // namespace timeline
