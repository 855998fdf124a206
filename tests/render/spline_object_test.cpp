/*
 * Places control points on a straight line in one modifier list, has the spline sampled from them
 * and checks the vertex count and the spacing, with the returned count bounding the reads of three
 * floats per vertex.
 */
#include "render/spline_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/scene_database.h"
#include "mesh/camera.h"

namespace {

using content::scene;

void setPoints(int count, int spacing) {
    content::resetSceneDatabase();
    scene.currentCamera = content::kDefaultCamera;
    mesh::computeCameraRotation();
    content::ModifierList& list = scene.modifierLists[0][0];
    list.modifierCount = uint8_t(count);
    for (int k = 0; k < count; ++k) list.modifiers[k] = {int16_t(k * spacing), 0, 0, 0, 0, 0};
}

// The counts fit n - 3 segments for n points: 5 points make 2 segments and 10 + 11 = 21 vertices,
// 64 points make 61 segments and 60 * 10 + 11 = 611.
TEST(SplineObject, SampleCountsPerSegment) {
    // Single-precision t: 10 samples per segment, 11 on the last.
    const struct { int points, vertices; } cases[] = {{3, 0}, {4, 11}, {5, 21}, {64, 611}};
    for (const auto& c : cases) {
        setPoints(c.points, 64);
        EXPECT_EQ(render::buildSplineVertices(), c.vertices) << c.points;
    }
}

TEST(SplineObject, EvenlySpacedPointsGiveEvenlySpacedVertices) {
    setPoints(5, 64);
    const int n = render::buildSplineVertices();
    const float* v = render::splineVertices();
    auto distance = [&](int i) {
        const float dx = v[3 * i + 3] - v[3 * i], dy = v[3 * i + 4] - v[3 * i + 1],
                    dz = v[3 * i + 5] - v[3 * i + 2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // Control points one unit apart: 0.1 units per sample, no repeated point at the joint.
    for (int i = 0; i + 1 < n; ++i) EXPECT_NEAR(distance(i), 0.1, 1e-4) << i;
}

}  // namespace
