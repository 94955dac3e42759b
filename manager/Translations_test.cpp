// Qt's own texts read Portuguese once the translations are installed, whatever the locale.
#include "manager/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Checks that Qt's standard texts come out in Portuguese even with an English default locale, once
// the catalogues are installed.
class TestTranslations : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The locale is set to US English first, so the Portuguese texts checked below can only come
    // from the installed translators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(!salvor::InstallQtTranslations(*QCoreApplication::instance()).isEmpty());
  }

  void StandardButtonsArePortuguese() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                           QMessageBox::Ok);
    // Mnemonic ampersands are stripped before comparing, since a translated text may place them
    // anywhere.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Sim"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Não"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove('&'), QStringLiteral("OK"));
  }

  void FileDialogIsPortuguese() {
    QFileDialog dialog;
    // Forcing Qt's own dialog instead of the native one makes its button box a child widget that
    // findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text().remove('&'), QStringLiteral("Abrir"));
  }
};

QTEST_MAIN(TestTranslations)
#include "Translations_test.moc"
