/*
 * Converts between QString and the program's UTF-8 std::string texts, passing file names through
 * FromUtf8.
 */
#include "widgets/QtText.h"

#include "platform/Utf8.h"

namespace salvor {

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

std::string FileNameFromQt(const QString& name) { return FromUtf8(name.toUtf8().toStdString()); }

}  // namespace salvor
