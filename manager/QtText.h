// QString <-> the program's Windows-1252 texts, for the windows.
#pragma once

#include <QString>
#include <string>

namespace salvor {

QString ToQt(const std::string& text);
// Characters that Windows-1252 cannot hold become "?".
std::string FromQt(const QString& text);

}  // namespace salvor
