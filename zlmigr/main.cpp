// zlmigr: converts a configuration file of the old layouts (versions 1 to 6)
// to the current record, in place. Messages go to the error stream, except
// the one of success.
#include <cerrno>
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
    std::uint8_t bytes[oldConfigMaxSize];
    std::size_t size;
};

// Reads the old file's bytes, as many as any old layout has; the result is
// errno or 0.
int readOldFile(std::FILE* file, OldFile& old) {
    old.size = std::fread(old.bytes, 1, sizeof old.bytes, file);
    return std::ferror(file) ? errno : 0;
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
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, cannotOpenText, path);
        return exitDone;
    }
    OldFile old;
    const int error = readOldFile(file, old);
    std::fclose(file);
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
    if (argc != 2) {
        std::fputs(zlmigr::usageText, stderr);
        return zlmigr::exitUsage;
    }
    return zlmigr::convert(argv[1]);
}
