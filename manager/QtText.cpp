/*
 * Converts between QString and the program's Windows-1252 text. FromQt converts one character at a
 * time, so only the characters that cannot be held become '?'.
 */
#include "manager/QtText.h"

#include "platform/Cp1252.h"

namespace salvor {

QString ToQt(const std::string& text) { return QString::fromStdString(ToUtf8(text)); }

std::string FromQt(const QString& text) {
  std::string out;
  for (QChar ch : text) {
    std::string one;
    if (TryFromUtf8(QString(ch).toStdString(), one)) {
      out += one;
    } else {
      out += '?';
    }
  }
  return out;
}

std::string FileNameFromQt(const QString& name) { return FromUtf8(name.toStdString()); }

}  // namespace salvor
