// QString <-> the program's Windows-1252 texts, for the windows.
#pragma once

#include <QString>
#include <string>

namespace salvor {

QString ToQt(const std::string& text);
// Characters that Windows-1252 cannot hold become "?".
std::string FromQt(const QString& text);
// A file name from a dialog or the command line; throws TFileError "Invalid filename" naming it
// when Windows-1252 cannot hold it (a name is never mangled).
std::string FileNameFromQt(const QString& name);

}  // namespace salvor
