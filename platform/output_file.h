#pragma once
#include <string>

// A new file that appears under its final name only once it was written
// completely: it is written under a hidden temporary name in the final
// folder, created anew (never through a link, never over another file), and
// renamed into place after it was flushed and closed without error. A file
// that failed, or was never placed, is removed again.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the folder with this file mode (the
    // umask applies). False, with the reason, when the folder takes no file.
    bool Create(const std::string& folder, const std::string& nameHint, unsigned mode,
                std::string& error);
    // The open file's descriptor (valid from Create to Close).
    int Descriptor() const { return fd_; }
    const std::string& TempPath() const { return tempPath_; }
    // Flushes the file to its disk and closes it; false, with the reason,
    // when any of it could not be written (the file is then removed).
    bool Close(std::string& error);
    // Gives the closed file its final name, never replacing a file of that
    // name: false with `taken` set when the name is in use, false with the
    // reason when the rename failed. A placed file is no longer this object's.
    bool Place(const std::string& finalPath, bool& taken, std::string& error);
    // Gives the closed file its final name, replacing whatever stands there
    // (a link is replaced, not followed). 0, or the errno value.
    int PlaceOver(const std::string& finalPath);
    // Removes the file if it was not placed.
    void Discard();

    // Removes the temporary files that a program killed while it wrote left
    // in the folder (never a link, never a file of another name); the number
    // removed.
    static int RemoveLeftovers(const std::string& folder);

  private:
    int fd_ = -1;
    std::string tempPath_;
};
