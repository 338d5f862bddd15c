// zlmigr: converts a configuration file of the old layouts (versions 1 to 6)
// to the current record, in place. Messages go to the error stream, except
// the one of success.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "zlmigr/old_config.h"
#include "zlmigr/replace_file.h"

namespace zlmigr {

namespace {

// clang-format off
constexpr const char* usageText        = "Usage is: zlmigr filename\n";
constexpr const char* cannotOpenText   = "\nCannot open: %s\n";
constexpr const char* readErrorText    = "\nError reading %s: %s\n";
constexpr const char* invalidText      = "\n%s is not a valid CFG file--not converted!\n";
constexpr const char* convertedText    = "\n%s has already been converted.\n";
constexpr const char* openWriteText    = "\nError: unable to open %s for writing!\n";
constexpr const char* writeErrorText   = "\nError writing %s: %s\n";
constexpr const char* doneText         = "\n%s has been converted!\n";
// clang-format on

constexpr int exitDone = 0;  // also after a refusal: the file stays as it was
constexpr int exitUsage = 1;
constexpr int exitFailed = 2;

struct OldFile {
    std::uint8_t bytes[oldConfigMaxSize + 1];  // one byte more shows a longer file
    std::size_t size;
};

enum class Opening { opened, cannotOpen, directory, notRegular };

// Opens the file for reading only when it is a regular file: a FIFO or a
// device is not opened at all, so nothing blocks and nothing is read from it.
Opening openRegularFile(const char* path, int& fd) {
    struct stat named;
    if (stat(path, &named) != 0) return Opening::cannotOpen;
    if (S_ISDIR(named.st_mode)) return Opening::directory;
    if (!S_ISREG(named.st_mode)) return Opening::notRegular;
    fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Opening::cannotOpen;
    struct stat opened;
    const bool same = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (same) return Opening::opened;
    close(fd);
    return Opening::notRegular;  // something else took its name meanwhile
}

// Reads the old file's bytes, one more than any old layout has; the result is
// errno or 0.
int readOldFile(int fd, OldFile& old) {
    old.size = 0;
    while (old.size < sizeof old.bytes) {
        const ssize_t n = read(fd, old.bytes + old.size, sizeof old.bytes - old.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        old.size += static_cast<std::size_t>(n);
    }
    return 0;
}

int writeConverted(const char* path, const OldFile& old) {
    const config::Settings settings = convertOldConfig(std::span(old.bytes, old.size));
    const auto* record = reinterpret_cast<const std::uint8_t*>(&settings);
    const ReplaceResult result = replaceFileContents(path, std::span(record, sizeof settings));
    switch (result.outcome) {
        case ReplaceResult::Outcome::replaced:
            std::printf(doneText, path);
            return exitDone;
        case ReplaceResult::Outcome::cannotOpen:
            std::fprintf(stderr, openWriteText, path);
            return exitFailed;
        case ReplaceResult::Outcome::writeFailed:
            std::fprintf(stderr, writeErrorText, path, std::strerror(result.error));
            return exitFailed;
    }
    return exitFailed;
}

int convert(const char* path) {
    int fd = -1;
    switch (openRegularFile(path, fd)) {
        case Opening::cannotOpen:
            std::fprintf(stderr, cannotOpenText, path);
            return exitDone;
        case Opening::directory:
            std::fprintf(stderr, readErrorText, path, std::strerror(EISDIR));
            return exitFailed;
        case Opening::notRegular:
            std::fprintf(stderr, invalidText, path);
            return exitDone;
        case Opening::opened:
            break;
    }
    OldFile old;
    const int error = readOldFile(fd, old);
    close(fd);
    if (error != 0) {
        std::fprintf(stderr, readErrorText, path, std::strerror(error));
        return exitFailed;
    }
    switch (classifyOldFile(std::span(old.bytes, old.size))) {
        case OldFileKind::invalid:
            std::fprintf(stderr, invalidText, path);
            return exitDone;
        case OldFileKind::alreadyConverted:
            std::fprintf(stderr, convertedText, path);
            return exitDone;
        case OldFileKind::convertible:
            break;
    }
    return writeConverted(path, old);
}

}  // namespace

}  // namespace zlmigr

int main(int argc, char** argv) {
    // A write beyond a file-size limit then fails with EFBIG and is reported,
    // instead of ending the program halfway through.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 2) {
        std::fputs(zlmigr::usageText, stderr);
        return zlmigr::exitUsage;
    }
    return zlmigr::convert(argv[1]);
}
