// Qt's own texts in Portuguese (standard buttons, file dialogs), whatever the system's locale.
#pragma once

#include <QStringList>

class QCoreApplication;

namespace salvor {

// Installs Qt's Portuguese translations from Qt's translations directory into the application
// (the translators belong to it). European Portuguese catalogues take precedence over "qtbase_pt"
// and the Brazilian one, which fill what they lack. Returns the catalogues loaded, least
// preferred first; empty when none was found.
QStringList InstallQtTranslations(QCoreApplication& app);

}  // namespace salvor
