// Warm-up: while the show loads, every scene is drawn once into the back buffer,
// unseen, so that the GL driver compiles each program and places each texture the
// show will use before the first frame rather than in the middle of a cut.
#pragma once

namespace shell {

// Draws each scene that has objects once (its pass objects included), then puts
// back everything drawing changes: the object tables and modifier lists the
// replicator rewrites, the random generator, the current scene and camera. Call
// after loadContent and before showStart.
void warmUpShow();

}  // namespace shell
