// Path helpers over DOS paths: an optional drive letter and colon, backslash
// separators, at most 64 characters. Results are heap strings owned by the
// caller (std::string).
#pragma once

#include <string>
#include <string_view>

namespace filewin {

// name alone for an empty directory; directory + name when it ends in "\",
// "/" or ":"; else directory + "\" + name.
std::string joinPath(std::string_view directory, std::string_view name);
// The part after the last backslash, or the path itself.
std::string_view fileNamePart(std::string_view path);
void normaliseSlashes(std::string& text);
// Cuts the name before the first "." to 8 and the rest to the dot and three.
void cutToShortName(std::string& name);
// A relative or absolute directory path resolved against an absolute one;
// empty above the root or when too long.
std::string resolvePath(std::string_view base, std::string_view relative);
// The full path a copy or move of one file to the user's target produces;
// directory and name parts are given back when asked for.
std::string resolveTarget(std::string currentDirectory, std::string_view defaultName,
                          std::string target, bool targetIsDirectory,
                          std::string* directoryOut = nullptr, std::string* nameOut = nullptr);
bool isDirectoryTarget(std::string_view currentDirectory, std::string target);
// Makes the path's drive and directory current: 0, or -1 on failure. A
// path beginning with "/" that is no directory of the current drive may be
// a host directory ("/home/ann/src"): the drive that holds it and its
// directory there become current.
int changeToPath(std::string_view path);

}  // namespace filewin
