// A destination on a remote that rclone reaches: "rclone:REMOTE:path", REMOTE a name from the
// user's rclone configuration and path a folder on it ("" for the remote's own root).
#pragma once

#include <string>
#include <string_view>

namespace salvor {

struct TRcloneDestination {
  std::string Remote;  // the name of the remote, without its ':'
  std::string Path;    // the folder on the remote, as written

  // "rclone:REMOTE:path", as the user writes it in a definition.
  std::string Text() const;
  // "REMOTE:path/name", the object name in rclone's own syntax.
  std::string ObjectPath(const std::string& name) const;
  // "REMOTE:path", the folder in rclone's own syntax.
  std::string FolderPath() const;
};

// True when text begins with "rclone:": a remote destination, to be parsed (or refused) as one.
bool IsRcloneDestination(std::string_view text);

// Whether rclone accepts name as the name of a remote: letters, digits, '_', '-', '.', '+', '@'
// and spaces, neither beginning with '-' or a space nor ending with a space.
bool IsValidRemoteName(std::string_view name);

// Parses "rclone:REMOTE:path". Throws TRefusedError, with a text that says what to change, for
// anything else: no "rclone:" prefix, no ':' after the remote's name, an empty name or one with
// characters rclone refuses, a path holding control characters.
TRcloneDestination ParseRcloneDestination(const std::string& text);

}  // namespace salvor
