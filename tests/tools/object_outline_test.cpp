// The object outline of the authoring overlay, built after the frame the player
// has just drawn: its triangles are the object as `riziviz-tool mesh` builds it
// at that show time, vertex for vertex, and building it leaves the show as the
// frame left it. The times are the seed's while a camera slide and a material
// slide run, and once the material slide has ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "authoring/overlay.h"
#include "capture/show_runner.h"
#include "content/scene_database.h"
#include "mesh/mesh_builder.h"
#include "platform/random.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;
using content::scene;

std::vector<char> meshCommandVertices(double seconds, int object) {
    const fs::path raw = fs::path(testing::TempDir()) / "outline_reference.raw";
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    const tool::Outcome r = tool::run(tool::shellWord(tool::kTool) + " mesh --scene 1 --object " +
                                      std::to_string(object) + " --time " + time + " --raw " +
                                      tool::shellWord(raw.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(raw);
    return bytes;
}

TEST(ObjectOutline, IsTheObjectAsBuiltAtTheDrawnTimeAndLeavesTheShowAsItWas) {
    tool::loadShow(tool::ShowData{}, nullptr, 64, 48, gfx::D3DMULTISAMPLE_NONE);
    tool::startShow();
    tool::FrameGrid grid;
    for (const double seconds : {20.983, 21.700}) {
        SCOPED_TRACE(seconds);
        tool::drawShowPicture(grid, uint32_t(seconds * 1000 + 0.5));
        ASSERT_EQ(scene.currentScene, 1);
        // The seed, a ring bead under its link to the orbit driver, the night sphere.
        for (const int object : {1, 2, 53}) {
            SCOPED_TRACE(object);
            const std::vector<unsigned char> before(
                reinterpret_cast<const unsigned char*>(&scene),
                reinterpret_cast<const unsigned char*>(&scene) + sizeof scene);
            const platform::Random random = platform::randomState;
            tool::buildOutline(object);
            EXPECT_EQ(std::memcmp(before.data(), &scene, sizeof scene), 0)
                << "the outline changed the show's tables";
            EXPECT_EQ(std::memcmp(&random, &platform::randomState, sizeof random), 0)
                << "the outline moved the random generator";

            const std::vector<char> expected = meshCommandVertices(seconds, object);
            const size_t bytes = size_t(mesh::builder.meshVertexCount) * sizeof(mesh::MeshVertex);
            ASSERT_GT(bytes, 0u);
            ASSERT_EQ(expected.size(), bytes);
            EXPECT_EQ(std::memcmp(expected.data(), mesh::builder.meshVertices, bytes), 0);
        }
    }
    tool::unloadShow();
}

}  // namespace
