// riziviz-tool under bad conditions: damaged and wrong inputs, outputs that cannot
// be written (a full disk, a file size limit, a missing folder), stopped runs and
// mistyped command lines. Every failure exits non-zero with "PATH: reason" and
// leaves no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content/content_blob.h"
#include "files.h"
#include "source/content_source.h"
#include "tool_run.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

// The compiler joins adjacent literals, so both macros have to expand to string literals. kSongDir
// lies in the build tree, so the song has to be built there before these tests run.
const std::string kSmallShow = RIZIVIZ_SOURCE_DIR "/tests/tools/data/capture_show.rzc";
const std::string kShowSource = RIZIVIZ_SOURCE_DIR "/data/show.rzc";
const std::string kSongDir = RIZIVIZ_BINARY_DIR "/data/song";
const std::string kSongSource = RIZIVIZ_SOURCE_DIR "/data/song.rzs";

// A file that cannot be opened reads as an empty string, with no failure reported here.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes have left its
// buffer before a command reads the file.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every regular file under `dir`, as paths relative to it.
std::vector<std::string> filesUnder(const fs::path& dir) {
    // Folders are passed over, so an empty one left by a command does not count as a leftover. The
    // iterator promises no order, which is harmless while callers expect no name or a single one.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory()) names.push_back(fs::relative(e.path(), dir).string());
    return names;
}

// Gives each test its own folder with inputs in `in` and results in `out`. Keeping them apart lets
// a test list `out` and see what the commands left, without its own input files in the way.
class ToolFailures : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random name keeps tests that run at the same time out of each other's folders.
        std::random_device random;
        dir = fs::temp_directory_path() / ("riziviz-failures-" + std::to_string(random()));
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "out");
        // The blob is compiled in this process rather than by the tool, so a fault in the tool's
        // build command does not spoil the input of the other tests.
        const std::string source = readText(kSmallShow);
        blob = (dir / "in/show.rzb").string();
        writeBytes(blob, compileContent(source, kSmallShow));
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed clean-up cannot turn into a
        // test failure.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string in(const std::string& name) const { return (dir / "in" / name).string(); }
    // An empty name gives the output folder itself, with a separator at the end.
    std::string out(const std::string& name) const { return (dir / "out" / name).string(); }
    // The tool's command line for `arguments`, where OUT stands for the output
    // folder and BLOB for the test content.
    std::string toolLine(std::string arguments) const {
        // Only the folder goes through shellWord; in OUT/f.png the rest stays attached and the
        // shell reads one word. The search starts from the front after each replacement, so the
        // loop ends only if the folder's own path does not contain OUT. The same holds for BLOB
        // below.
        for (size_t at; (at = arguments.find("OUT")) != std::string::npos;)
            arguments.replace(at, 3, shellWord((dir / "out").string()));
        for (size_t at; (at = arguments.find("BLOB")) != std::string::npos;)
            arguments.replace(at, 4, shellWord(blob));
        return kTool + " " + arguments;
    }
    Outcome tool(const std::string& arguments) const { return run(toolLine(arguments)); }

    fs::path dir;
    std::string blob;
};

TEST_F(ToolFailures, ABlobWithTextureSizeZeroIsRefusedByEveryCommandThatReadsIt) {
    // The smallest blob with the fault: one texture whose size code is 0.
    std::vector<uint8_t> bytes = compileContent("texture 32\n    invert\nend\n", "one.rzc");
    content::ContentBlob opened;
    // The sections point into `bytes` rather than into a copy, so subtracting the start of `bytes`
    // gives a section's offset in the file. The vector must not be resized in between.
    ASSERT_TRUE(content::openBlobFile(bytes.data(), bytes.size(), opened));
    const size_t lists = size_t(opened.sections[content::kTextureListsSection].data - bytes.data());
    // Size 32 is stored as code 1 in the third byte of the list. Checking it first makes a change
    // of layout stop the test here instead of damaging some other byte.
    ASSERT_EQ(bytes[lists + 2], 1);  // opCount, kind, size code
    bytes[lists + 2] = 0;
    // This replaces the fixture's blob, so BLOB in the commands below means the damaged one.
    writeBytes(blob, bytes);
    const char* commands[] = {
        "frame --time 0 --content BLOB -o OUT/f.png",
        "frame --scene 0 --camera 0 --content BLOB -o OUT/f.png",
        "sheet --content BLOB -o OUT/s.png",
        "mesh --scene 0 --object 0 --content BLOB --obj OUT/m.obj",
        "video --content BLOB -o OUT/v.mp4",
        "play --content BLOB",
        "textures --content BLOB -o OUT/t",
        "content dump BLOB -o OUT/d.rzc",
    };
    for (const char* c : commands) {
        const Outcome r = tool(c);
        EXPECT_EQ(r.status, 1) << c << ": " << r.output;
        // The message has to carry the blob's path as well as the fault, whichever command read
        // it.
        EXPECT_NE(r.output.find(blob + ": texture 0 has size code 0"), std::string::npos)
            << c << ": " << r.output;
    }
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{});
}

TEST_F(ToolFailures, AFullDiskFailsEveryCommandWithThePathAndTheReason) {
    // Linux lets /dev/full be opened but fails writes to it for lack of space. The error therefore
    // comes from writing or flushing, and a command that ignored those results would exit with 0.
    const std::string commands[] = {
        "frame --time 1.5 --content BLOB --size 64x48 -o /dev/full",
        "sheet --content BLOB --size 32x24 --every 1 --to 2 -o /dev/full",
        "content build " + kSmallShow + " -o /dev/full",
        "content dump BLOB -o /dev/full",
        "song dump " + kSongDir + " -o /dev/full",
        "mesh --scene 1 --object 1 --content BLOB --raw /dev/full",
        "mesh --scene 1 --object 1 --content BLOB --obj /dev/full",
        "song wav -o /dev/full",
    };
    for (const std::string& c : commands) {
        const Outcome r = tool(c);
        EXPECT_EQ(r.status, 1) << c << ": " << r.output;
        EXPECT_NE(r.output.find("/dev/full: no space left on device"), std::string::npos)
            << c << ": " << r.output;
    }
    // Without -o the dump goes to standard output, where there is no path to name, so the message
    // names the stream instead.
    const Outcome dumped = run("{ " + toolLine("content dump BLOB") + " > /dev/full; }");
    EXPECT_EQ(dumped.status, 1) << dumped.output;
    EXPECT_NE(dumped.output.find("standard output: no space left on device"), std::string::npos)
        << dumped.output;
}

// A file size limit makes a write to a regular file fail part way, as a full disk
// does: nothing may be left, neither the target nor a temporary file.
TEST_F(ToolFailures, AWriteThatFailsPartWayLeavesNoFile) {
    const std::string commands[] = {
        "frame --time 1.5 --content BLOB --size 320x240 -o OUT/f.png",
        "sheet --content BLOB --every 0.5 --to 2 -o OUT/s.png",
        "content build " + kShowSource + " -o OUT/show.rzb",
        "content dump BLOB -o OUT/d.rzc",
        "song build " + kSongSource + " -o OUT/song",
        "song dump " + kSongDir + " -o OUT/song.rzs",
        "mesh --scene 1 --object 1 --content BLOB --obj OUT/m.obj",
        "mesh --scene 1 --all --content BLOB --obj OUT/objects",
        "textures -o OUT/textures",
    };
    // Going over the limit raises SIGXFSZ, which would end the tool at once. The empty trap makes
    // the shell ignore it and the tool inherits that, so the write returns an error the tool can
    // report. The limit is set in the shell that is started, so the test process keeps its own.
    for (const std::string& c : commands) {
        // 1 KiB: every output above is larger.
        const Outcome r = run("trap '' XFSZ; ulimit -f 1; " + toolLine(c));
        EXPECT_EQ(r.status, 1) << c << ": " << r.output;
        EXPECT_NE(r.output.find("File too large"), std::string::npos) << c << ": " << r.output;
        // The folder is shared by all the commands, so it is checked after each one to tie a
        // leftover to the command that made it.
        EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{}) << c;
    }
}

TEST_F(ToolFailures, AnOutputFolderThatCannotBeMadeIsNamed) {
    // A regular file now stands where a folder is needed, so nothing can be created below
    // OUT/file. The other two cases use a parent folder that does not exist and a target that is
    // itself a folder.
    std::ofstream(out("file")) << "a file, not a folder";
    const std::string commands[] = {
        "textures --content BLOB -o OUT/file/t",
        "song build " + kSongSource + " -o OUT/file/song",
        "mesh --scene 1 --all --content BLOB --obj OUT/file/objects",
        "frame --time 0 --content BLOB -o OUT/missing/f.png",
        "content build " + kSmallShow + " -o OUT",
    };
    for (const std::string& c : commands) {
        const Outcome r = tool(c);
        EXPECT_EQ(r.status, 1) << c << ": " << r.output;
        // The failing path differs from case to case, so only the part they share, the output
        // folder, is looked for.
        EXPECT_NE(r.output.find((dir / "out").string()), std::string::npos)
            << c << ": " << r.output;
    }
    // The file made by the test must still be there, and nothing beside it.
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{"file"});
}

TEST_F(ToolFailures, AWrongInputIsNamedWithTheReason) {
    std::ofstream(in("file")) << "a file, not a folder";
    // A source one byte over the limit.
    std::ofstream(in("huge.rzc")) << std::string(kMaxSourceBytes + 1, '#');
    const std::string folder = (dir / "in").string();
    // The commands are strings because they contain paths known only at run time; tool() still
    // fills in OUT.
    const struct {
        std::string command;
        // A part of the expected output. A song is read from a folder, so its errors name a file
        // inside: below a regular file the reason is "Not a directory", below a folder without
        // that file it is "No such file".
        std::string message;
    } cases[] = {
        {"content build " + folder + " -o OUT/x", folder + ": is a directory"},
        {"content check " + folder, folder + ": is a directory"},
        {"content dump " + folder, folder + ": is a directory"},
        {"content check " + in("missing.rzc"), in("missing.rzc") + ": No such file"},
        {"content check " + in("huge.rzc"), in("huge.rzc") + ": too large"},
        {"song build " + folder + " -o OUT/s", folder + ": is a directory"},
        {"song check " + folder, folder + ": is a directory"},
        {"song dump " + in("file"), "/note_patterns.bin: Not a directory"},
        {"song dump " + folder, "/note_patterns.bin: No such file"},
        {"song wav --song " + in("file") + " -o OUT/x.wav", "Not a directory"},
        {"frame --time 0 --content " + folder + " -o OUT/f.png", folder + ": is a directory"},
        {"sheet --content " + folder + " -o OUT/s.png", folder + ": is a directory"},
        {"mesh --scene 0 --all --content " + folder + " --obj OUT/m", folder + ": is a directory"},
        {"textures --content " + folder + " -o OUT/t", folder + ": is a directory"},
        {"video --content " + folder + " -o OUT/v.mp4", folder + ": is a directory"},
        {"video --song " + in("file") + " -o OUT/v.mp4", "Not a directory"},
        {"play --content " + folder, folder + ": is a directory"},
        {"play --watch " + folder, folder + ": is a directory"},
    };
    for (const auto& c : cases) {
        const Outcome r = tool(c.command);
        EXPECT_EQ(r.status, 1) << c.command << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.command << ": " << r.output;
    }
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{});
}

// A stopped run removes what it was writing; a stopped video leaves no file.
TEST_F(ToolFailures, AStoppedRunLeavesNoFile) {
    // timeout exits with 124 when it had to stop the command, and otherwise passes on the
    // command's own status. The 124 below thus shows that the render was still running after one
    // second; a run that finished or failed earlier would not pass.
    const Outcome wav = run("timeout -s TERM 1 " + kTool + " song wav -o " + out("song.wav"));
    EXPECT_EQ(wav.status, 124) << wav.output;  // stopped while rendering
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{});
    // Skipping leaves the test at this point, after the part about the song has already been
    // checked.
    if (run("ffmpeg -version").status != 0) GTEST_SKIP() << "ffmpeg is needed for the video";
    // INT is the signal Ctrl+C sends, where the song was stopped with TERM. The end at 3600 s
    // keeps the video from finishing before the signal comes after 3 s.
    const Outcome video = run("timeout -s INT 3 " + kTool + " video --content " + blob +
                              " --size 64x48 --fps 10 --to 3600 -o " + out("show.mp4"));
    EXPECT_EQ(video.status, 124) << video.output;
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{});
}

// The output place is tried before the song is rendered (about 17 s) or the
// frames of a sheet are drawn: the run ends long before the timeout.
TEST_F(ToolFailures, AnOutputPlaceIsCheckedBeforeTheWork) {
    const std::string wav = out("missing/song.wav");
    // A tool that rendered first would still be busy after 10 s and give 124, so status 1 shows
    // that the missing folder was noticed early.
    const Outcome song = run("timeout 10 " + kTool + " song wav -o " + wav);
    EXPECT_EQ(song.status, 1) << song.output;
    EXPECT_NE(song.output.find(wav + ": No such file or directory"), std::string::npos)
        << song.output;
    const std::string png = out("missing/sheet.png");
    const Outcome sheet = run("timeout 10 " + kTool + " sheet --every 0.5 -o " + png);
    EXPECT_EQ(sheet.status, 1) << sheet.output;
    EXPECT_NE(sheet.output.find(png + ": No such file or directory"), std::string::npos)
        << sheet.output;
}

TEST_F(ToolFailures, AMistypedCommandLineNamesTheOneThingWrong) {
    // The lines are compared whole, so wording counts. Files such as x.rzc do not exist, yet the
    // missing option is what gets reported: the command line is judged before an input is opened.
    // A value for --time can be missing in two ways, with another option following or with nothing
    // after it.
    const struct {
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"frame --foo", "riziviz-tool: unknown option --foo (see riziviz-tool frame --help)"},
        {"frame --time 1", "riziviz-tool frame: missing -o FILE.png"},
        {"frame -o x.png", "riziviz-tool frame: missing --time S (or --scene S --camera C)"},
        {"frame --time -o x.png",
         "riziviz-tool: --time needs a value (see riziviz-tool frame --help)"},
        {"frame --time 1s -o x.png", "riziviz-tool: --time needs a number of seconds, not '1s'"},
        {"frame --time 1 --scene 0 -o x.png",
         "riziviz-tool frame: give --time or --scene and --camera, not both"},
        {"frame --time 1 -o x.png extra", "riziviz-tool frame: unexpected argument 'extra'"},
        {"sheet", "riziviz-tool sheet: missing -o FILE.png"},
        {"video", "riziviz-tool video: missing -o FILE.mp4"},
        {"textures", "riziviz-tool textures: missing -o DIR"},
        {"mesh --scene 0 --object 0", "riziviz-tool mesh: missing --obj or --raw"},
        {"mesh --object 0 --raw x", "riziviz-tool mesh: missing --scene S"},
        {"content", "riziviz-tool content: missing the action: build, check, dump or ops"},
        {"content compile x",
         "riziviz-tool content: unknown action 'compile' (build, check, dump or ops)"},
        {"content build x.rzc", "riziviz-tool content: missing -o BLOB"},
        {"content dump", "riziviz-tool content: content dump needs a BLOB file"},
        {"song wav", "riziviz-tool song: missing -o FILE.wav"},
        {"song build x.rzs", "riziviz-tool song: missing -o DIR"},
        {"play --content a --watch b", "riziviz-tool play: give --content or --watch, not both"},
        {"frame --time", "riziviz-tool: --time needs a value (see riziviz-tool frame --help)"},
    };
    for (const auto& c : cases) {
        // The commands name relative files such as x.png, so they run inside the output folder,
        // where the last check would find anything written by mistake. The change of folder means
        // kTool has to be a path that works from anywhere.
        const Outcome r = run("cd " + shellWord(out("")) + " && " + kTool + " " + c.arguments);
        EXPECT_EQ(r.status, 1) << c.arguments;
        // Output without a line break is compared whole, since substr then takes everything.
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.firstLine) << c.arguments;
        // One further line may follow the message, but not a page of help that would bury it.
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
    }
    EXPECT_EQ(filesUnder(dir / "out"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tool
