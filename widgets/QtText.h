// QString <-> the program's UTF-8 texts, for the windows.
#pragma once

#include <QString>
#include <string>

namespace salvor {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// A file name from a dialog or the command line; throws TFileError "Invalid filename" naming it
// when it is not valid UTF-8 (a name is never mangled).
std::string FileNameFromQt(const QString& name);

}  // namespace salvor
