// riziviz-tool mesh, run as a user runs it on a small compiled content: the raw
// dump is the builder's vertex array, the OBJ holds the same vertices, the timeline
// and --camera pick the view, and bad requests fail with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "source/content_source.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Camera 0 looks down from +z at the origin (the program's default view); camera 1
// looks along +x from x = -100. The event at 0.5 s switches to camera 1.
const char kContent[] = R"(
camera 0 zoom 64 target 0 0 0 eye 0 0 100 roll 0
camera 1 zoom 64 target 0 0 0 eye -100 0 0 roll 0
scene
    object box size 64 128 192 grid 1 1 repeat 1 1
    object ellipsoid size 256 256 256 grid 8 6 repeat 1 1
    object fog size 100 200 0
    object ellipsoid size 64 64 64 grid 0 0
end
event 0:00.500
    SetCam 1
end
)";

struct Vertex {
    std::array<float, 3> p, n;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(Vertex) == 36);

class MeshExport : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "riziviz-mesh-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const Bytes blob = tool::compileContent(kContent, "mesh.rzc");
        std::ofstream(dir / "mesh.blob", std::ios::binary)
            .write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the mesh command on the test content; returns its exit status and leaves
    // its error output in `errors`.
    int run(const std::string& options) {
        const std::string command =
            std::string("'" RIZIVIZ_BINARY_DIR "/tools/riziviz-tool' mesh") + " --content '" +
            (dir / "mesh.blob").string() + "' " + options + " 2> '" + (dir / "errors").string() +
            "' > /dev/null";
        const int status = std::system(command.c_str());
        errors = text(dir / "errors");
        return status;
    }
    std::string out(const std::string& name) const { return (dir / name).string(); }

    static std::string text(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<Vertex> vertices(const std::string& raw) {
        std::vector<Vertex> v(raw.size() / sizeof(Vertex));
        std::memcpy(v.data(), raw.data(), v.size() * sizeof(Vertex));
        return v;
    }

    std::string errors;
};

void expectPoint(const std::array<float, 3>& got, std::array<double, 3> want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " component " << i;
}

TEST_F(MeshExport, RawBoxIsTheBuilderArrayFaceAfterFace) {
    ASSERT_EQ(run("--scene 0 --object 0 --raw " + out("box.raw")), 0) << errors;
    const std::string raw = text(out("box.raw"));
    // Six faces of one cell: 12 triangles, 36 vertices of 36 bytes.
    ASSERT_EQ(raw.size(), 36u * 36u);
    const std::vector<Vertex> v = vertices(raw);

    // Face 0 is the box's -z face (z = -192/64 = -3), its corners at x = +-1 and
    // y = +-2, in the order (a, b) = (-180, -180), (180, -180), (-180, 180) with x
    // and y = -size/180 times a and b. The default camera seen from +z turns world
    // (x, y, z) into camera (-x, y, -z), stored as the vertex (x', z', y'):
    // (-x, -z, y).
    expectPoint(v[0].p, {-1, 3, 2}, "A");
    expectPoint(v[1].p, {1, 3, 2}, "B");
    expectPoint(v[2].p, {-1, 3, -2}, "C");
    // The face sits at vertex y = 3 around a centre at the origin: outward is +y.
    expectPoint(v[0].n, {0, 1, 0}, "normal of A");
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v[1].u, 1.0f);  // the last column reaches repeat x 1
}

TEST_F(MeshExport, EllipsoidFacesOutwardAndItsObjHoldsTheSameVertices) {
    ASSERT_EQ(run("--scene 0 --object 1 --raw " + out("ball.raw")), 0) << errors;
    ASSERT_EQ(run("--scene 0 --object 1 --obj " + out("ball.obj")), 0) << errors;
    const std::vector<Vertex> v = vertices(text(out("ball.raw")));
    // 8 x 6 cells of two triangles.
    ASSERT_EQ(v.size(), 8u * 6u * 6u);

    // Row 0 is the pole (0, 0, 4) in world units, (0, -4, 0) as a vertex; row 1
    // lies at 30 degrees from it: world (4 sin 30, 0, 4 cos 30).
    expectPoint(v[0].p, {0, -4, 0}, "A");
    expectPoint(v[1].p, {0, -4, 0}, "B");
    expectPoint(v[2].p, {-2, -2 * std::sqrt(3.0), 0}, "C");  // 4 cos 30 = 2 sqrt 3
    // Every normal points away from the centre, and so does (B - A) x (C - A) of
    // every triangle with an area: the corner order and the normals agree.
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& p = v[i].p;
        const auto& n = v[i].n;
        EXPECT_GT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0) << "vertex " << i;
    }
    for (size_t t = 0; t + 2 < v.size(); t += 3) {
        const auto &a = v[t].p, &b = v[t + 1].p, &c = v[t + 2].p;
        const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                             e[0] * f[1] - e[1] * f[0]};
        const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (area < 1e-4) continue;  // the pole rows' collapsed triangles
        const double outward =
            n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]);
        EXPECT_GT(outward, 0) << "triangle " << t / 3;
    }

    // Read the OBJ back: the same vertices in the same order, one face per triangle.
    std::istringstream obj(text(out("ball.obj")));
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<float, 2>> coords;
    std::vector<std::array<int, 9>> faces;
    std::string line, comment;
    while (std::getline(obj, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "#") {
            if (comment.empty()) comment = line;
        } else if (tag == "v" || tag == "vn") {
            std::array<float, 3> x{};
            in >> x[0] >> x[1] >> x[2];
            (tag == "v" ? positions : normals).push_back(x);
        } else if (tag == "vt") {
            std::array<float, 2> x{};
            in >> x[0] >> x[1];
            coords.push_back(x);
        } else if (tag == "f") {
            std::array<int, 9> x{};
            char slash;
            for (int k = 0; k < 3; ++k)
                in >> x[3 * k] >> slash >> x[3 * k + 1] >> slash >> x[3 * k + 2];
            faces.push_back(x);
        } else {
            ADD_FAILURE() << "unexpected line: " << line;
        }
        EXPECT_FALSE(in.fail()) << line;
    }
    ASSERT_EQ(positions.size(), v.size());
    ASSERT_EQ(normals.size(), v.size());
    ASSERT_EQ(coords.size(), v.size());
    ASSERT_EQ(faces.size(), v.size() / 3);
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(positions[i], v[i].p) << "vertex " << i;
        EXPECT_EQ(normals[i], v[i].n) << "vertex " << i;
        EXPECT_EQ(coords[i][0], v[i].u) << "vertex " << i;
        EXPECT_EQ(coords[i][1], v[i].v) << "vertex " << i;
    }
    for (size_t t = 0; t < faces.size(); ++t)
        for (int k = 0; k < 9; ++k) EXPECT_EQ(faces[t][k], int(3 * t) + k / 3 + 1);
    EXPECT_NE(comment.find("scene 0 object 1 kind 0"), std::string::npos) << comment;
    EXPECT_NE(comment.find("camera current"), std::string::npos) << comment;
}

TEST_F(MeshExport, TimeReplaysTheTimelineAndCameraPicksTheView) {
    // Camera 1 (eye at -x) turns world (x, y, z) into camera (-z, y, x), the vertex
    // (-z, x, y); the box's first corner, world (1, 2, -3), becomes (3, 1, 2).
    struct Case {
        const char* options;
        std::array<double, 3> firstCorner;
    } cases[] = {
        {"", {-1, 3, 2}},                     // as loaded: camera 0
        {"--time 0.4", {-1, 3, 2}},           // before the event
        {"--time 1", {3, 1, 2}},              // after SetCam 1
        {"--camera 1", {3, 1, 2}},            // chosen directly
        {"--time 1 --camera 0", {-1, 3, 2}},  // the choice wins over the timeline
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(std::string(c.options) + " --scene 0 --object 0 --raw " + out("box.raw")), 0)
            << c.options << ": " << errors;
        const std::vector<Vertex> v = vertices(text(out("box.raw")));
        ASSERT_EQ(v.size(), 36u) << c.options;
        expectPoint(v[0].p, c.firstCorner, c.options);
    }
}

TEST_F(MeshExport, AllWritesOneObjPerDrawnObject) {
    ASSERT_EQ(run("--scene 0 --all --obj " + out("scene")), 0) << errors;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out("scene")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The fog object sets states and the empty grid builds nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"object_000.obj", "object_001.obj"}));
    EXPECT_EQ(text(out("scene/object_001.obj")).find("# riziviz mesh: scene 0 object 1 kind 0"),
              0u);
}

TEST_F(MeshExport, BadRequestsFailWithAMessage) {
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--scene 64 --object 0", "--scene 64 is outside 0..63"},
        {"--scene 1 --object 0", "scene 1 has no objects"},
        {"--scene 0 --object 4", "--object 4 is outside 0..3"},
        {"--scene 0 --object 2", "kind 21 (fog), which draws no triangles"},
        {"--scene 0 --object 3", "object 3 of scene 0 builds no triangles (grid 0 x 0)"},
        {"--scene 0 --object 0 --time=-1", "--time -1 is outside"},
        {"--scene 0 --object 0 --camera 256", "--camera 256 is outside 0..255"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(std::string(c.options) + " --raw " + out("x.raw")), 0) << c.options;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.options << ": " << errors;
        EXPECT_FALSE(fs::exists(out("x.raw"))) << c.options;
    }
}

}  // namespace
