// Copying files: the current file or the tagged files of the current window
// to a directory or (one file) a new name, bringing a target directory up to
// date with the window, and the worker that copies one file with its date,
// time and attributes.
#pragma once

#include <cstdint>
#include <string>

namespace fileops {

constexpr unsigned copyBufferLimit = 65535;
constexpr unsigned copyBufferMinimum = 1023;

// The copy buffer of one copy or update command: the largest block of
// conventional memory up to 65,535 bytes, released when the object goes.
class CopyBuffer {
  public:
    // Below 1,023 bytes "No memory for buffer -- copy aborted!" abandons the
    // command, and nothing is held.
    CopyBuffer();
    ~CopyBuffer();
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;
    void release();

    std::uint8_t* data() const { return block; }
    unsigned size() const { return bytes; }

  private:
    std::uint8_t* block = nullptr;
    unsigned bytes = 0;
};

// Copies the file at sourcePath (a DOS path) to targetPath: asks before
// overwriting when overwriteCheck is on, switches DOS verify on for the copy
// when dosVerify is on, gives the target the date and time, and the
// attributes masked with 0x27 plus archive. An existing target is replaced
// only by a complete copy; a new one is deleted after a failure. A target
// that is the source reached another way (a drive over the same directory,
// an alias, a link) is refused with "You can't copy a file to itself!".
// Every failure has shown its message, except a declined overwrite and a
// confirmed interrupt (copyInterrupted). `size` is the source's listed size,
// for the per cent shown while a long copy runs. 1 when the target was
// written completely, else 0.
int copyOneFile(const std::string& targetPath, const std::string& sourcePath, std::uint8_t* buffer,
                unsigned bufferSize, std::uint16_t date, std::uint16_t time,
                std::uint8_t attributes, std::uint32_t size);
// Whether the user confirmed an interrupt during the last copyOneFile: the
// command copies no further files.
bool copyInterrupted();

void copyFiles();              // "Current File  Alt-C", "Tagged Files  Alt-K"
void updateTargetDirectory();  // "Update Target Directory"
void installCopyCommands();

}  // namespace fileops
