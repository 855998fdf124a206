// Capture: frames, videos and the show runner on a small content
// (tests/tools/data/capture_show.rzc): an empty scene until 1 s, then a sphere
// with a camera sliding around it until 2 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "capture/show_runner.h"
#include "capture/song_audio.h"
#include "synth/song.h"
#include "tool_run.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

const std::string kSource = RIZIVIZ_SOURCE_DIR "/tests/tools/data/capture_show.rzc";

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

Png readPng(const fs::path& path) {
    Png png;
    int channels = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (pixels) png.rgba.assign(pixels, pixels + size_t(png.width) * png.height * 4);
    stbi_image_free(pixels);
    return png;
}

// Pixels that are not the frame driver's clear colour (grey 120, opaque in a PNG).
int pixelsOtherThanClear(const Png& png) {
    int count = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = png.at(x, y);
            count += !(p[0] == 120 && p[1] == 120 && p[2] == 120 && p[3] == 255);
        }
    return count;
}

class CaptureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::random_device random;
        dir = fs::temp_directory_path() / ("riziviz-capture-" + std::to_string(random()));
        fs::create_directories(dir);
        blob = (dir / "show.rzb").string();
        const Outcome built =
            run(kTool + " content build " + shellWord(kSource) + " -o " + shellWord(blob));
        ASSERT_EQ(built.status, 0) << built.output;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    static bool haveFfmpeg() {
        return run("ffmpeg -version").status == 0 && run("ffprobe -version").status == 0;
    }

    Outcome frame(const std::string& options, const std::string& name) {
        return run(kTool + " frame --content " + shellWord(blob) + " --size 64x48 " + options +
                   " -o " + shellWord((dir / name).string()));
    }
    Outcome video(const std::string& options, const std::string& name) {
        return run(kTool + " video --content " + shellWord(blob) + " " + options + " -o " +
                   shellWord((dir / name).string()));
    }

    static fs::path dir;
    static std::string blob;
};

fs::path CaptureTest::dir;
std::string CaptureTest::blob;

// ffprobe's fields per stream, in stream order.
std::vector<std::map<std::string, std::string>> probe(const fs::path& file) {
    const Outcome r =
        run("ffprobe -v error -count_frames -show_entries "
            "stream=codec_type,codec_name,width,height,nb_read_frames,duration "
            "-of default=noprint_wrappers=0 " +
            shellWord(file.string()));
    std::vector<std::map<std::string, std::string>> streams;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "[STREAM]") streams.emplace_back();
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !streams.empty())
            streams.back()[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return streams;
}

// One hash per decoded video frame.
std::vector<std::string> frameHashes(const fs::path& file) {
    const Outcome r =
        run("ffmpeg -v error -i " + shellWord(file.string()) + " -map 0:v -f framemd5 -");
    std::vector<std::string> hashes;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
    return hashes;
}

TEST_F(CaptureTest, TwoSecondVideoHasTwentyFramesAndTwoSecondsOfSoundTheSameEveryRun) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg and ffprobe are needed";
    for (const char* name : {"a.mp4", "b.mp4"}) {
        // Large enough for the encoder to split the frames between its threads.
        const Outcome r = video("--size 320x240 --fps 10 --to 2", name);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    const auto streams = probe(dir / "a.mp4");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("codec_type"), "video");
    EXPECT_EQ(streams[0].at("codec_name"), "h264");
    EXPECT_EQ(streams[0].at("width"), "320");
    EXPECT_EQ(streams[0].at("height"), "240");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "20");
    EXPECT_EQ(streams[1].at("codec_type"), "audio");
    EXPECT_EQ(streams[1].at("codec_name"), "aac");
    EXPECT_NEAR(std::stod(streams[1].at("duration")), 2.0, 0.03);

    // The encoder runs on several threads, the frames reach it from a thread of
    // their own: still the same file, byte for byte.
    const std::vector<uint8_t> bytes = readBytes(dir / "a.mp4");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(readBytes(dir / "b.mp4"), bytes);
    const std::vector<std::string> first = frameHashes(dir / "a.mp4");
    ASSERT_EQ(first.size(), 20u);
    // The sphere appears at 1 s and the camera moves: the frames are not all alike.
    EXPECT_GE(std::set<std::string>(first.begin(), first.end()).size(), 5u);
}

TEST_F(CaptureTest, VideoRefusesWhatTheEncoderCannotTakeWithAClearMessage) {
    struct Case {
        std::string environment, options, message;
    } cases[] = {
        {"", "--size 65x48 --to 1", "even"},
        {"", "--size 64x48 --from 2 --to 2", "no frame"},
        {"", "--size 64x48 --fps 0", "--fps"},
        {"", "--msaa 1", "--msaa"},
        {"", "--size 64x48 --quality fine", "--quality"},
        {"", "--size 64x48 --preset quick", "--preset"},
        {"", "--size 64x48 --crf 52", "--crf"},
        {"PATH=/nonexistent ", "--size 64x48 --to 1", "ffmpeg"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.environment + kTool + " video --content " + shellWord(blob) + " " +
                              c.options + " -o " + shellWord((dir / "bad.mp4").string()));
        EXPECT_EQ(r.status, 1) << c.options;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.options << ": " << r.output;
        EXPECT_FALSE(fs::exists(dir / "bad.mp4")) << c.options;
    }
}

TEST_F(CaptureTest, FrameAtATimeIsTheSameFileEveryRun) {
    ASSERT_EQ(frame("--time 1.5", "a.png").status, 0);
    ASSERT_EQ(frame("--time 1.5", "b.png").status, 0);
    const std::vector<uint8_t> a = readBytes(dir / "a.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(readBytes(dir / "b.png"), a);
    const Png png = readPng(dir / "a.png");
    EXPECT_EQ(png.width, 64);
    EXPECT_EQ(png.height, 48);
}

TEST_F(CaptureTest, FrameAtATimeShowsWhatTheEventsBeforeItSet) {
    // Until the event at 1 s the show is on an empty scene: nothing but the clear
    // colour. From 1 s the sphere around the camera's target covers the centre. A
    // time stands for the nearest 60 fps frame: 0.99 s is frame 59, at 983 ms.
    ASSERT_EQ(frame("--time 0.99", "before.png").status, 0);
    ASSERT_EQ(frame("--time 1", "at.png").status, 0);
    const Png before = readPng(dir / "before.png"), at = readPng(dir / "at.png");
    ASSERT_EQ(before.width, 64);
    EXPECT_EQ(pixelsOtherThanClear(before), 0);
    ASSERT_EQ(at.width, 64);
    const uint8_t* centre = at.at(32, 24);
    EXPECT_FALSE(centre[0] == 120 && centre[1] == 120 && centre[2] == 120);
    EXPECT_EQ(at.at(0, 0)[3], 255) << "frames are written opaque";
}

TEST_F(CaptureTest, SceneAndCameraFormDrawsWithoutTheTimeline) {
    ASSERT_EQ(frame("--scene 0 --camera 0", "empty.png").status, 0);
    EXPECT_EQ(pixelsOtherThanClear(readPng(dir / "empty.png")), 0);
    // At 1 s the camera slide has just started (weight 0): camera 0 exactly, so the
    // timeline's frame and the scene-and-camera frame are the same picture.
    ASSERT_EQ(frame("--scene 1 --camera 0", "sphere.png").status, 0);
    ASSERT_EQ(frame("--time 1", "timeline.png").status, 0);
    EXPECT_GT(pixelsOtherThanClear(readPng(dir / "sphere.png")), 0);
    EXPECT_EQ(readBytes(dir / "sphere.png"), readBytes(dir / "timeline.png"));

    const Outcome r = frame("--scene 64 --camera 0", "bad.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("--scene"), std::string::npos) << r.output;
}

TEST_F(CaptureTest, BadContentFileIsRejectedBeforeAnythingIsDrawn) {
    const fs::path junk = dir / "junk.rzb";
    std::ofstream(junk) << "not a content blob";
    const Outcome r = run(kTool + " frame --time 1 --content " + shellWord(junk.string()) + " -o " +
                          shellWord((dir / "junk.png").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(junk.string()), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "junk.png"));
}

// The runner in this process, loaded afresh for each picture as the tools are: a
// frame reached by drawing every grid frame, as a video does, and one drawn alone
// at its time are the same picture, also when each frame draws the last one under
// itself.
TEST_F(CaptureTest, FrameAtATimeEqualsThatFrameOfAVideo) {
    const std::string feedback = RIZIVIZ_SOURCE_DIR "/tests/tools/data/feedback_show.rzc";
    for (const std::string& source : {kSource, feedback}) {
        SCOPED_TRACE(source);
        ShowData data;
        data.contentFile = compileContentFile(source);
        // Frames from `first` on are drawn one by one; the picture is read at frame 15.
        auto pictureAt15 = [&](int64_t first) {
            loadShow(data, nullptr, 64, 48, gfx::D3DMULTISAMPLE_NONE);
            startShow();
            FrameGrid grid;
            grid.fps = 10;
            grid.next = first;
            for (int64_t k = first; k <= 15; ++k) drawShowFrame(grid, gridTimeMs(10, k));
            EXPECT_EQ(grid.next, 16);
            std::vector<uint8_t> frame;
            readFrame(frame);
            unloadShow();
            return frame;
        };
        const std::vector<uint8_t> video = pictureAt15(0);
        EXPECT_EQ(nearestGridFrame(1.53, 10), 15);

        loadShow(data, nullptr, 64, 48, gfx::D3DMULTISAMPLE_NONE);
        startShow();
        FrameGrid jumped;
        jumped.fps = 10;
        drawShowFrame(jumped, gridTimeMs(10, nearestGridFrame(1.53, 10)));
        std::vector<uint8_t> frame;
        readFrame(frame);
        unloadShow();
        EXPECT_EQ(jumped.next, 16);
        EXPECT_EQ(frame, video);

        // Without the frames before it, the feedback picture is a different one.
        if (source == feedback) {
            EXPECT_NE(pictureAt15(15), video);
        }
    }
}

TEST(SongAudio, VideoFramesCutTheSongByWholeSampleCounts) {
    // 44 100 samples a second: 735 a frame at 60 fps; at 7 fps frames alternate
    // between 6300 samples exactly (44100 / 7 = 6300).
    EXPECT_EQ(audioFrameOf(1, 60), 735);
    EXPECT_EQ(audioFrameOf(8280, 60), 6085800);  // the whole show, 138 s
    EXPECT_EQ(audioFrameOf(20, 10), 88200);
    EXPECT_EQ(audioFrameOf(1, 7), 6300);
    EXPECT_EQ(audioFrameOf(1, 24), 1837);  // 1837.5 rounds down
    EXPECT_EQ(audioFrameOf(2, 24), 3675);
}

TEST(SongAudio, ASpanIsTheSameSamplesAsTheSongFromItsStart) {
    const std::vector<uint8_t> text = readBytes(RIZIVIZ_SOURCE_DIR "/data/song.rzs");
    const SongTablesData tables =
        compileSong(std::string(text.begin(), text.end()), "data/song.rzs");
    const synth::SongTables song = tables.tables();
    const std::vector<uint8_t> whole = renderSongSpan(song, 0, 30000);
    const std::vector<uint8_t> part = renderSongSpan(song, 20000, 30000);
    ASSERT_EQ(whole.size(), 30000u * 4);
    ASSERT_EQ(part.size(), 10000u * 4);
    EXPECT_NE(std::count(part.begin(), part.end(), 0), std::ptrdiff_t(part.size()))
        << "the show's song plays from its first row";
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 20000 * 4));
}

}  // namespace
}  // namespace tool
