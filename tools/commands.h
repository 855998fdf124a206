// The commands of riziviz-tool. Each takes argv from the command's own name on
// (argv[0] is the command) and returns the exit status.
#pragma once

namespace tool {

struct Command {
    const char* name;
    const char* usage;    // one line: arguments and options
    const char* summary;  // one line: what it does
    int (*run)(int argc, char** argv);
};

int runContent(int argc, char** argv);
int runTextures(int argc, char** argv);
int runSong(int argc, char** argv);
int runFrame(int argc, char** argv);
int runVideo(int argc, char** argv);
int runSheet(int argc, char** argv);
int runPlay(int argc, char** argv);
int runMesh(int argc, char** argv);

}  // namespace tool
