// Files the tools read and write. An input is read whole with a clear reason for
// every way it can fail; an output is written under a temporary name beside its
// target and renamed into place only when every byte reached the disk, so a
// failed or interrupted run leaves the old file (or none), never half a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// Size limits of the inputs: far above anything the show needs, low enough that a
// wrong file is refused before it is held in memory.
constexpr size_t kMaxSourceBytes = size_t(8) << 20;  // content and song sources
constexpr size_t kMaxBlobBytes = size_t(32) << 20;   // compiled content
constexpr size_t kMaxTableBytes = size_t(1) << 20;   // one song table

// Reads a whole file of at most maxBytes. Returns "" or the reason it cannot
// ("No such file or directory", "is a directory", "too large (...)").
std::string readInput(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
// readInput, failing the tool with "PATH: reason".
std::vector<uint8_t> readFile(const std::string& path, size_t maxBytes);
// A content or song source as text.
std::string readSourceText(const std::string& path);

class OutputFile {
  public:
    // Creates the temporary file beside `path` at once, so a place that cannot be
    // written fails the tool before any work. A target that exists and is not a
    // regular file (a device, a pipe) is written directly.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, size_t size);
    // Flushes and closes the file, then renames it to the target.
    void commit();
    // Where the bytes go until commit (for writers that open it themselves).
    const std::string& writtenPath() const { return temp_; }
    const std::string& path() const { return path_; }

  private:
    void failWith(const std::string& reason);
    std::string path_, temp_;
    int fd_ = -1;
    int slot_ = -1;  // in the list of files to remove on failure
};

void writeFile(const std::string& path, const void* data, size_t size);
// Text to the file named by -o when given, else to standard output (checked).
void writeTextOutput(const std::string& outputPath, const std::string& text);

// A child process (the video encoder) that is killed, and waited for, before the
// temporary files are removed when the tool fails or is stopped; -1: none.
void setOutputWriterProcess(int pid);

// Removes every uncommitted temporary file (and stops the writer process); fail()
// calls it before exiting.
void removeUncommittedOutputs();

}  // namespace tool
