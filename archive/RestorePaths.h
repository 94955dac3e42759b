// Where restored files go: the checks on names and section paths read from an archive, and the
// placing of recorded section paths below a chosen directory. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace salvor {

// False for a stored file name that must not be written anywhere: empty, "." or "..", holding
// "/", "\" or a NUL byte, or beginning with a drive prefix such as "C:".
bool IsSafeEntryName(const std::string& name);

// For a version-103 archive, whose names are POSIX names: false for an empty name, "." or "..",
// or one holding "/" or a NUL byte ("\" and a leading "C:" are characters of the name).
bool IsSafePosixName(const std::string& name);

// True for a section path recorded on Windows: a drive prefix ("C:") or a "\" separator.
bool IsWindowsPath(const std::string& path);

// True when a section path can be used as a directory on this system as it is: not a Windows
// path and no NUL byte.
bool IsUsableSectionPath(const std::string& path);

// Where a file of a section restores to: the section's (current) path + "/" + name. False, with
// no destination, for a name or a path that restore refuses (the file cannot be restored there).
bool DestinationOf(const std::string& section_path, const std::string& name, std::string& dest);

// The recorded path placed below dir: its components (split at "/" and, for a Windows path, "\"
// too; a drive "C:" becomes "C") appended to dir. "." and empty components are dropped and ".."
// goes up one component but never above dir. NUL bytes are dropped.
std::string PlaceBelow(const std::string& dir, const std::string& recorded);
// As above; windows says whether recorded is read as a Windows path (false for the POSIX paths
// of a version-103 archive, where "\" is a character of a name).
std::string PlaceBelow(const std::string& dir, const std::string& recorded, bool windows);

// Where each section goes when a backup is restored into the folder dir: a section that no other
// section contains goes to dir/NAME, NAME being the last component of its recorded path (the drive
// letter of a bare "C:", "raiz" for "/"; a name taken already by an earlier section gets " (2)",
// " (3)"...); a section recorded below another keeps its place below that one's folder. windows[i]
// says whether recorded[i] is read as a Windows path (as for PlaceBelow). One path per section.
std::vector<std::string> IntoFolderPaths(const std::string& dir,
                                         const std::vector<std::string>& recorded,
                                         const std::vector<bool>& windows);

// When path lies at or below base (component-wise; without regard to case for Windows paths),
// sets rest to the part below it ("" when equal) and returns true.
bool PathBelow(const std::string& path, const std::string& base, std::string& rest);
// As above; windows as for PlaceBelow.
bool PathBelow(const std::string& path, const std::string& base, std::string& rest, bool windows);

}  // namespace salvor
