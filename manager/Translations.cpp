/*
 * Loads Qt's Portuguese catalogues from Qt's translations directory and installs each one that
 * loads into the application. The application owns the translators that were installed.
 */
#include "manager/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace salvor {

QStringList InstallQtTranslations(QCoreApplication& app) {
  // Least preferred first: the translator installed last is consulted first.
  static const char* const kCatalogues[] = {"qtbase_pt_BR", "qt_pt_PT", "qtbase_pt",
                                            "qtbase_pt_PT"};
  const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList loaded;
  for (const char* name : kCatalogues) {
    // A catalogue that fails to load or install is deleted at once, so only installed translators
    // stay parented to app. A missing file is simply left out of the returned list.
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(name), directory) &&
        QCoreApplication::installTranslator(translator)) {
      loaded << QString::fromLatin1(name);
    } else {
      delete translator;
    }
  }
  return loaded;
}

}  // namespace salvor
