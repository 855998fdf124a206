// Launchers built around known players, run as a user runs them: arguments,
// environment, working directory and exit status pass through, signals are forwarded,
// damaged payloads start nothing, and nothing is left behind.
#include <chrono>
#include <thread>

#include "fixture.h"
#include "launcher/player_process.h"

namespace launcher_test {
namespace {

using launcher::kPayloadOffset;
using Names = std::vector<std::string>;

// The script leaves its evidence in one marker file in its working directory. Status 7 differs
// from the 1 that the launcher returns for its own failures, so a 7 can only have come from the
// player. The link behind $0 names the file the shell was given to read.
const char* kReportingPlayer =
    "#!/bin/sh\n"
    "{ echo \"args: $*\"; echo \"cwd: $(pwd)\"; echo \"env: $RIZIVIZ_TEST_VALUE\";\n"
    "  echo \"self: $(readlink \"$0\")\"; } > marker\n"
    "exit 7\n";

TEST(Launcher, PassesArgumentsEnvironmentAndDirectoryAndReturnsThePlayersStatus) {
    ScratchDir dir;
    const Bytes player = toBytes(kReportingPlayer);
    // The same player is packed once with the stream from encode and once with the one from
    // xzStream, and both launchers must behave alike.
    for (const Bytes& stream : {encode(player), xzStream(dir, player)}) {
        LauncherRun run(launcherFile(player, stream));
        const Outcome outcome = run.run({"one", "two words"});
        EXPECT_EQ(outcome.status, 7);
        EXPECT_EQ(outcome.err, "");
        // The player ran from an anonymous memory file, never from a path, and the
        // working directory and TMPDIR hold nothing but what the player wrote.
        EXPECT_EQ(readText(run.cwd / "marker"),
                  "args: one two words\ncwd: " + run.cwd.string() +
                      "\nenv: seen\nself: /memfd:riziviz-player (deleted)\n");
        EXPECT_EQ(entriesOf(run.cwd), Names{"marker"});
        EXPECT_EQ(entriesOf(run.tmpdir), Names{});
    }
}

TEST(Launcher, RunsACompiledPlayer) {
    // env stands in for a compiled player: with no arguments it prints its environment,
    // with some it runs them, which shows the exit status coming back.
    const Bytes player = readBytes("/usr/bin/env");
    ASSERT_FALSE(player.empty());
    LauncherRun run(launcherFile(player, encode(player)));
    const Outcome listing = run.run();
    EXPECT_EQ(listing.status, 0);
    // The newline on each side makes the match cover a whole line, so a longer name or value that
    // merely contains this text does not pass.
    EXPECT_NE(listing.out.find("\nRIZIVIZ_TEST_VALUE=seen\n"), std::string::npos);
    // This is a second run of the same launcher file, so a run must not use up or alter what it
    // starts from.
    EXPECT_EQ(run.run({"sh", "-c", "exit 5"}).status, 5);
    EXPECT_EQ(entriesOf(run.cwd), Names{});
    EXPECT_EQ(entriesOf(run.tmpdir), Names{});
}

TEST(Launcher, PlayerKilledOrCrashedGivesSignalStatusAndLeavesNothing) {
    struct Case {
        const char* signal;
        int status;
    };
    // A player ended by a signal is reported the way a shell does it, as 128 plus the signal
    // number: 137 for KILL (9) and 139 for SEGV (11).
    for (const Case c : {Case{"KILL", 128 + SIGKILL}, Case{"SEGV", 128 + SIGSEGV}}) {
        // The script signals itself through $$. Its last command overwrites the marker, so
        // "started" in the file proves that the signal ended the player at that point.
        const Bytes player = toBytes(std::string("#!/bin/sh\necho started > marker\nkill -") +
                                     c.signal + " $$\necho survived > marker\n");
        LauncherRun run(launcherFile(player, encode(player)));
        EXPECT_EQ(run.run().status, c.status) << c.signal;
        EXPECT_EQ(readText(run.cwd / "marker"), "started\n");
        EXPECT_EQ(entriesOf(run.tmpdir), Names{});
    }
}

// Polls every 10 ms for up to 2000 rounds, about 20 s, and returns false on timeout. The final
// check also catches a file that appeared during the last sleep.
bool waitForFile(const fs::path& path) {
    for (int i = 0; i < 2000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

TEST(Launcher, ForwardsInterruptAndTerminateToThePlayerAndWaitsForIt) {
    // The player loops for at most 20 s on its own, so a failed run leaves no process.
    const Bytes player = toBytes(
        "#!/bin/sh\n"
        "trap 'echo caught > caught; exit 3' INT TERM HUP\n"
        "echo $$ > ready.part && mv ready.part ready\n"  // whole when it appears
        "i=0; while [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done\n");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        LauncherRun run(launcherFile(player, encode(player)));
        const pid_t launcher = run.start();
        // The script sets its trap before it creates this file, so waiting for it ensures the
        // signal cannot arrive while the default action, plain death, is still in force.
        ASSERT_TRUE(waitForFile(run.cwd / "ready"));
        EXPECT_NE(std::stoi(readText(run.cwd / "ready")), launcher);  // a separate process
        // Only the launcher's own process id is signalled, not a group, so the player's trap can
        // run only if the launcher passes the signal on. The shell runs a trap after its current
        // command ends, which the 0.05 s sleeps keep short.
        kill(launcher, signal);
        const Outcome outcome = finish(launcher, run.root.path);
        EXPECT_EQ(outcome.status, 3) << signal;  // the player's status, not the signal's
        EXPECT_EQ(readText(run.cwd / "caught"), "caught\n");
        EXPECT_EQ(entriesOf(run.tmpdir), Names{});
    }
}

TEST(Launcher, DamagedLauncherReportsOneLineAndStartsNothing) {
    const Bytes player = toBytes("#!/bin/sh\necho ran > marker\n");
    const Bytes good = launcherFile(player, encode(player));
    // Skips the 13-byte .lzma header and lands halfway into the compressed data. With 113 bytes
    // behind the offset, the 100 after the header give kPayloadOffset + 13 + 50.
    const size_t middle = kPayloadOffset + 13 + (good.size() - kPayloadOffset - 13) / 2;
    struct Case {
        const char* name;
        Bytes file;
    };
    // The last three entries start as intact copies and are damaged below by index, so reordering
    // this list means changing those indexes too.
    std::vector<Case> cases = {
        {"exactly the offset", Bytes(good.begin(), good.begin() + kPayloadOffset)},
        {"truncated", Bytes(good.begin(), good.end() - 1)},
        {"bit flipped", good},
        {"size unknown", good},
        {"check word wrong", good},
    };
    cases[2].file[middle] ^= 0x10;
    // Bytes 5 to 12 of the header hold the unpacked size, and all ones is the format's mark for an
    // unknown size. The compressed data itself stays intact.
    for (int i = 5; i < 13; ++i) cases[3].file[kPayloadOffset + i] = 0xFF;
    // Changes only the stored check word. The payload still decodes, so the damage shows only when
    // the word is compared.
    cases[4].file[launcher::kCheckOffset] ^= 1;
    for (const Case& c : cases) {
        LauncherRun run(c.file);
        const Outcome outcome = run.run();
        // The script itself would end with 0, so status 1 comes from the launcher.
        EXPECT_EQ(outcome.status, 1) << c.name;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(outcome.err.rfind("riziviz: ", 0), 0u) << c.name << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(entriesOf(run.cwd), Names{}) << c.name;  // no player ran
        EXPECT_EQ(entriesOf(run.tmpdir), Names{}) << c.name;
    }
}

TEST(Launcher, PrintsItsVersionAndReportsAFullDisk) {
    // --version is answered before the payload is read: the bare stub will do.
    LauncherRun run(readBytes(stubPath()));
    const Outcome version = run.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("riziviz ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
    EXPECT_EQ(version.err, "");
    // A shell is needed for the redirections. /dev/full opens normally but fails every write with
    // "no space left", so the launcher has to notice the failed output and report it on stderr.
    const std::string command = run.program.string() + " --version > /dev/full 2> '" +
                                (run.root / "full-stderr").string() + "'";
    // The result is a wait status, not an exit code, and has to be decoded before it is compared.
    const int full = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) == 1) << full;
    EXPECT_EQ(readText(run.root / "full-stderr"),
              "riziviz: cannot write the version: No space left on device\n");
}

// The fallback for systems that refuse to execute memory files.
TEST(PrivateDirectory, PlayerFileIsPrivateUniqueAndGoneAfterEveryEnd) {
    ScratchDir dir;
    const fs::path tmpdir = dir / "tmp";
    fs::create_directory(tmpdir);
    const char* previous = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. After that, the
    // pointer serves only to tell an unset variable from a set one.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", tmpdir.c_str(), 1);

    // Builds a script that writes its own path and the modes of its file and directory into the
    // folder given as its first argument. That folder is outside TMPDIR, which can therefore be
    // checked for being empty.
    auto playerEnding = [](const std::string& ending) {
        return toBytes(
            "#!/bin/sh\necho \"$0\" > \"$1/path\"\n"
            "stat -c %a \"$0\" \"$(dirname \"$0\")\" > \"$1/modes\"\n" +
            ending + "\n");
    };
    std::string arg0 = "player", arg1 = dir.path.string();
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    std::vector<std::string> paths;
    struct Case {
        const char* ending;
        int status;
    };
    // The first two cases are identical so that their paths can be compared for uniqueness. The
    // third player is killed and cannot clean up, so removal has to happen in runPlayer.
    for (const Case c : {Case{"exit 4", 4}, Case{"exit 4", 4}, Case{"kill -KILL $$", 137}}) {
        const Bytes player = playerEnding(c.ending);
        launcher::PlayerRun run;
        launcher::Reason reason;
        EXPECT_TRUE(launcher::runPlayer(player.data(), player.size(), argv, environ,
                                        launcher::kPlaceInPrivateDirectory, &run, &reason))
            << reason.text;
        EXPECT_EQ(run.status, c.status);
        // Drops the newline that echo added.
        const fs::path path = readText(dir / "path").substr(0, readText(dir / "path").size() - 1);
        EXPECT_EQ(path.parent_path().parent_path(), tmpdir);
        EXPECT_EQ(readText(dir / "modes"), "700\n700\n");  // file and directory: owner only
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(entriesOf(tmpdir), Names{});
        paths.push_back(path.string());
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);

    // A TMPDIR that cannot hold the directory: one line, nothing started or left.
    const std::string missing = (dir / "missing").string();
    // 5000 characters in one path component exceed the Linux limits for a name (255) and for a
    // path (4096).
    const std::string tooLong = tmpdir.string() + "/" + std::string(5000, 'x');
    struct Refusal {
        const std::string& tmpdir;
        const char* reason;
    };
    for (const Refusal r :
         {Refusal{missing, "No such file or directory"}, Refusal{tooLong, "File name too long"}}) {
        setenv("TMPDIR", r.tmpdir.c_str(), 1);
        const Bytes player = playerEnding("exit 0");
        launcher::PlayerRun run;
        launcher::Reason reason;
        EXPECT_FALSE(launcher::runPlayer(player.data(), player.size(), argv, environ,
                                         launcher::kPlaceInPrivateDirectory, &run, &reason));
        EXPECT_EQ(std::string(reason.text),
                  std::string("cannot create a private directory: ") + r.reason);
        EXPECT_FALSE(run.unavailable);
    }
    EXPECT_EQ(entriesOf(tmpdir), Names{});

    // The environment is shared by the whole test process. An unset variable is removed again,
    // because set but empty is a different state.
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(Packer, BuildsTheLauncherAndFailsWhenTheStubOutgrowsTheOffset) {
    ScratchDir dir;
    const Bytes player = toBytes("#!/bin/sh\nexit 0\n");
    writeBytes(dir / "player", player);
    // A stub exactly as long as the offset already counts as too big.
    writeBytes(dir / "big-stub", Bytes(kPayloadOffset, 0x90));
    // A valid stream of other bytes, which can be refused only by comparing its content with the
    // player.
    writeBytes(dir / "wrong-stream", encode(toBytes("something else")));
    auto pack = [&](std::vector<std::string> args) {
        return finish(start(packPath(), args, dir.path, dir.path, dir.path), dir.path);
    };
    const std::string out = (dir / "riziviz").string(), p = (dir / "player").string();

    const Outcome big = pack({(dir / "big-stub").string(), p, out});
    EXPECT_NE(big.status, 0);
    EXPECT_NE(big.err.find("payload offset " + std::to_string(kPayloadOffset)), std::string::npos)
        << big.err;
    const Outcome wrong = pack({stubPath(), p, out, "--stream", (dir / "wrong-stream").string()});
    EXPECT_NE(wrong.status, 0);
    EXPECT_FALSE(fs::exists(out));
    // A device or a folder as the output is refused and left as it was.
    for (const std::string& target : {std::string("/dev/null"), dir.path.string()}) {
        const Outcome notFile = pack({stubPath(), p, target});
        EXPECT_NE(notFile.status, 0);
        EXPECT_NE(notFile.err.find(target + ": not a regular file"), std::string::npos)
            << notFile.err;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    EXPECT_EQ(pack({stubPath(), p, out}).status, 0);
    uint32_t check = 0;
    Bytes stream, unpacked;
    ASSERT_EQ(readLauncherFile(out, check, stream), "");
    EXPECT_EQ(unpackPlayer(check, stream, unpacked), "");
    EXPECT_TRUE(unpacked == player);
    EXPECT_TRUE((fs::status(out).permissions() & fs::perms::owner_exec) != fs::perms::none);
}

TEST(Packer, TrimsStubAndPlayerAndTakesTheEncodersProperties) {
    ScratchDir dir;
    const Bytes player = readBytes("/usr/bin/env");
    ASSERT_FALSE(player.empty());
    writeBytes(dir / "player", player);
    writeBytes(dir / "script", toBytes("#!/bin/sh\nexit 0\n"));
    auto pack = [&](std::vector<std::string> args) {
        return finish(start(packPath(), args, dir.path, dir.path, dir.path), dir.path);
    };
    const std::string out = (dir / "riziviz").string(), p = (dir / "player").string();

    // LZMA allows lc 0 to 8 and lp 0 to 4, so 9 and 5 are out of range. The others have too few
    // values, too many, or no number.
    for (const char* properties : {"9,0,0", "2,5,0", "2,0", "2,0,0,1", "x"}) {
        const Outcome bad = pack({stubPath(), p, out, "--properties", properties});
        EXPECT_NE(bad.status, 0) << properties;
        EXPECT_NE(bad.err.find("usage"), std::string::npos) << properties << ": " << bad.err;
    }
    const Outcome script = pack({stubPath(), (dir / "script").string(), out, "--trim"});
    EXPECT_NE(script.status, 0);
    EXPECT_NE(script.err.find("not a 64-bit little-endian ELF program"), std::string::npos)
        << script.err;
    EXPECT_FALSE(fs::exists(out));

    ASSERT_EQ(pack({stubPath(), p, out, "--trim", "--properties", "2,0,0"}).status, 0);
    uint32_t check = 0;
    Bytes stream, unpacked;
    ASSERT_EQ(readLauncherFile(out, check, stream), "");
    // The first stream byte packs the properties as (pb * 5 + lp) * 9 + lc, here (0 * 5 + 0) * 9 +
    // 2 = 2.
    EXPECT_EQ(stream[0], 2);  // lc 2, lp 0, pb 0
    ASSERT_EQ(unpackPlayer(check, stream, unpacked), "");
    // The section header table and what lies behind the last segment are gone.
    EXPECT_LT(unpacked.size(), player.size());
    // These six bytes of the ELF header are the section entry size, the section count and the name
    // table index, all zero once the table is gone.
    EXPECT_TRUE(std::equal(unpacked.begin() + 0x3A, unpacked.begin() + 0x40, Bytes(6, 0).begin()));
    // The trimmed stub runs the trimmed player.
    LauncherRun run(readBytes(out));
    const Outcome listing = run.run();
    EXPECT_EQ(listing.status, 0);
    EXPECT_NE(listing.out.find("\nRIZIVIZ_TEST_VALUE=seen\n"), std::string::npos);
    EXPECT_EQ(run.run({"sh", "-c", "exit 5"}).status, 5);
}

TEST(Packer, TrimRefusesWhatIsNotAWholeElfProgram) {
    Bytes program = readBytes("/usr/bin/env");
    ASSERT_GT(program.size(), 64u);
    Bytes tableOutside = program;
    tableOutside[0x20] = 0xFF;  // program header table offset far beyond the file
    tableOutside[0x21] = 0xFF;
    tableOutside[0x22] = 0xFF;
    // The 40-byte piece is shorter than the 64-byte ELF header. The script is padded to 110 bytes,
    // so its content and not its length is refused. The 1000-byte piece keeps the header and
    // program header table but cuts off segment data.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes(program.begin(), program.begin() + 40), "not a 64-bit little-endian ELF program"},
        {toBytes("#!/bin/sh\n" + std::string(100, ' ')), "not a 64-bit little-endian ELF program"},
        {tableOutside, "the program header table lies outside the file"},
        {Bytes(program.begin(), program.begin() + 1000), "a segment lies outside the file"},
    };
    for (const auto& [bytes, reason] : cases) {
        // trimProgram works in place, so it gets a copy. A refusal must leave the bytes exactly as
        // they were.
        Bytes trimmed = bytes;
        EXPECT_EQ(launcher::trimProgram(trimmed), reason);
        EXPECT_TRUE(trimmed == bytes) << reason;
    }
}

}  // namespace
}  // namespace launcher_test
