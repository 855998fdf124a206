// Spline objects: a white line through the points of the object's own modifier list
// (entry k = control point (p0, p1, p2)), a uniform Catmull-Rom curve drawn as one
// line strip over everything drawn before it.
#pragma once

namespace render {

constexpr int kSplineVertexCapacity = 611;  // 64 entries: 60 x 10 + 11

// Draws the object at objectCursor[currentScene]; `blended` names the pass, whose
// depth-write state is restored afterwards.
void drawSplineObject(bool blended);

// Fills the vertex array for the current object; returns the vertex count (0 for
// fewer than four points). Exposed for tests.
int buildSplineVertices();
const float* splineVertices();

}  // namespace render
