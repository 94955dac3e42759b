/*
 * Loads the English catalogue into one translator that lives for the whole process, and makes that
 * translator serve both Qt's tr() lookups and the Qt-free Tr routine. Portuguese needs no
 * catalogue.
 */
#include "translations/Catalogue.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr const char* kEnglishCatalogue = ":/i18n/salvor_en.qm";

// Lives as long as the process: Tr may be called until the end.
QTranslator& English() {
  static QTranslator* translator = new QTranslator;
  return *translator;
}

}  // namespace

bool InstallCatalogue(TLanguage language) {
  if (language != TLanguage::English) return true;
  QTranslator& translator = English();
  // The load is tried only while the translator is empty, so a second call reuses the catalogue
  // that is already loaded.
  if (translator.isEmpty() && !translator.load(QString::fromLatin1(kEnglishCatalogue))) {
    return false;
  }
  if (QCoreApplication::instance() != nullptr) QCoreApplication::installTranslator(&translator);
  InstallTranslator([](const char* context, const char* source) {
    const QString text = English().translate(context, source);
    // A source text with no entry in the catalogue translates to an empty QString, and is passed
    // on as an empty std::string.
    return text.isEmpty() ? std::string() : text.toStdString();
  });
  SetLanguageInUse(TLanguage::English);
  return true;
}

}  // namespace salvor
