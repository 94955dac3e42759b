// File-system services other than byte files: existence, directories, renames, free space,
// file times, the program's and the user's places. Paths are UTF-8 texts with the native
// separator "/", handed to the system as they are. Failures throw TFileError naming the path.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

constexpr char kPathSeparator = '/';

// The name given to the operating system (UTF-8); throws TFileError "Invalid filename" naming
// the file when it holds a NUL byte.
std::string ToOsName(const std::string& name);

// a + "/" + b, without doubling a separator that a already ends with.
std::string JoinPath(const std::string& a, const std::string& b);
// The text before / after the last separator ("" / the whole name when there is none).
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);

bool FileExists(const std::string& name);         // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);    // a directory (or a link to one)
bool DirectoryReadable(const std::string& path);  // a directory whose entries can be listed
bool PathExists(const std::string& path);         // anything, a broken link included (lstat)
bool IsSymbolicLink(const std::string& path);
void CreateDirectory(const std::string& path);                    // one level; throws on failure
bool DeleteFile(const std::string& name);                         // true when deleted; never throws
void RenameFile(const std::string& from, const std::string& to);  // replaces `to`; throws
// Gives `temp`, a private temporary about to be renamed over `target`, the permission bits the
// user expects there: those of the regular file it replaces, else those of a new file (0666 less
// the process's umask). Throws TFileError naming `target` when they cannot be set.
void TakeOverMode(const std::string& temp, const std::string& target);
// Makes the directory's entries (renames into it) durable; a file system that cannot sync a
// directory is taken as done. Throws TFileError naming the directory.
void SyncDirectory(const std::string& path);
// Writes the file's data to the medium and drops its pages from the system's cache, so that the
// next read comes from the medium where the system allows it. Never throws.
void SyncAndDropCache(const std::string& name);
// True when the user may write the file (access W_OK); false for anything else.
bool FileWritable(const std::string& name);
int64_t FileSizeOf(const std::string& name);                      // throws when missing
// Sets a file's last-write time from a packed DOS date-time (local time).
void SetFileDosTime(const std::string& name, int32_t dos_time);
int32_t FileDosTime(const std::string& name);
// Last write time in whole seconds since 1970-01-01 UTC; throws on failure.
int64_t FileUtcTime(const std::string& name);
// Last write time as seconds since 1970-01-01 UTC; throws on failure.
void SetFileUtcTime(const std::string& name, int64_t seconds);
// Sets the permission bits (mode & 0777; setuid, setgid and sticky never); throws on failure.
void SetFileMode(const std::string& name, int32_t mode);
// The permission bits (mode & 0777) of an existing regular file, not following a symbolic link;
// -1 when there is none (nothing there, a link, a directory...).
int32_t RegularFileMode(const std::string& name);
// The permission bits (mode & 0777) and last write (seconds since 1970 UTC) of a directory, a
// link to one followed; false when there is none.
bool DirectoryStamp(const std::string& path, int32_t& mode, int64_t& utc_time);
void SetCurrentDirectory(const std::string& path);
std::string CurrentDirectory();

// Free bytes available to the user on the file system holding path, capped at 2,147,483,647.
int64_t FreeSpace(const std::string& path);
// Identity of the medium mounted at path (file-system id and device), to tell diskettes apart.
std::string MediumIdentity(const std::string& path);

// The file system holding path, as an id that two paths share exactly when they lie on the same
// mounted file system (its statvfs id and its device); "" when path cannot be reached.
std::string FileSystemOf(const std::string& path);

// The program's state folder: $XDG_STATE_HOME/salvor, else ~/.local/state/salvor (not created).
std::string StateDirectory();

// Full name of the running program (/proc/self/exe).
std::string ExecutableFileName();
// Drive A: as a directory: $SALVOR_DRIVE_A, else /media/floppy. No trailing separator.
std::string DriveADirectory();
// The default destination of a new definition: /var/tmp.
std::string DefaultDestination();
// The directory for temporary files: $TMPDIR, else /tmp, with a trailing separator.
std::string SystemTempDirectory();
// $HOME, else "/".
std::string HomeDirectory();

// Maps a program path to the platform: "A:" and "A:\..." name drive A:; every other text is
// returned as it is. Used where a definition's destination or a volume name is opened.
std::string MapDrivePath(const std::string& path);

}  // namespace salvor
