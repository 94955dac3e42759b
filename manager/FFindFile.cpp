#include "manager/FFindFile.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>

#include "manager/QtText.h"
#include "restore/CatalogueText.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

TFormFindFile::TFormFindFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFindFile"));
  SetFixedClientSize(*this, 600, 330);
  setWindowTitle(QStringLiteral("Procurar ficheiro nas cópias recentes"));
  auto* label = Place<QLabel>(this, "LMask", 8, 12, 150, 15);
  label->setText(QStringLiteral("&Nome ou máscara (*.doc, fotos/*):"));
  label->adjustSize();
  EdMask = Place<QLineEdit>(this, "EdMask", 8, 30, 480, 21);
  label->setBuddy(EdMask);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 496, 28, 96, 25);
  ButProcurar->setText(QStringLiteral("&Procurar"));
  ButProcurar->setDefault(true);
  ResultList = Place<QTreeWidget>(this, "ResultList", 8, 60, 584, 204);
  ResultList->setRootIsDecorated(false);
  ResultList->setUniformRowHeights(true);
  ResultList->setAllColumnsShowFocus(true);
  ResultList->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Secção"),
                               QStringLiteral("Tamanho"), QStringLiteral("Data, hora"),
                               QStringLiteral("Cópia"), QStringLiteral("Data da cópia")});
  const int widths[] = {110, 150, 70, 120, 150, 120};
  for (int c = 0; c < 6; ++c) ResultList->setColumnWidth(c, widths[c]);
  LStatus = Place<QLabel>(this, "LStatus", 8, 270, 584, 15);
  ButAbrir = Place<QPushButton>(this, "ButAbrir", 436, 297, 75, 25);
  ButAbrir->setText(QStringLiteral("&Abrir"));
  ButAbrir->setEnabled(false);
  ButFechar = Place<QPushButton>(this, "ButFechar", 517, 297, 75, 25);
  ButFechar->setText(QStringLiteral("&Fechar"));
  for (QPushButton* b : {ButAbrir, ButFechar}) b->setAutoDefault(false);

  connect(ButProcurar, &QPushButton::clicked, this, &TFormFindFile::ButProcurarClick);
  connect(ButAbrir, &QPushButton::clicked, this, &TFormFindFile::ButAbrirClick);
  connect(ButFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ResultList, &QTreeWidget::itemDoubleClicked, this, &TFormFindFile::ButAbrirClick);
  connect(ResultList, &QTreeWidget::itemSelectionChanged, this,
          [this] { ButAbrir->setEnabled(!ResultList->selectedItems().isEmpty()); });
}

bool TFormFindFile::FindIn(const std::vector<std::string>& volumes, TFoundFile& chosen) {
  volumes_ = volumes;
  found_.clear();
  ResultList->clear();
  LStatus->setText(volumes.size() == 1 ? QStringLiteral("1 cópia na lista.")
                                       : QStringLiteral("%1 cópias na lista.").arg(volumes.size()));
  ButAbrir->setEnabled(false);
  EdMask->setFocus();
  CentreOnScreen(*this);
  if (exec() != QDialog::Accepted) return false;
  const QTreeWidgetItem* row = ResultList->currentItem();
  const int index = row ? ResultList->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) : -1;
  if (index < 0 || static_cast<size_t>(index) >= found_.size()) return false;
  chosen = found_[index];
  return true;
}

void TFormFindFile::ButProcurarClick() {
  const QString text = EdMask->text().trimmed();
  if (text.isEmpty()) return;
  // A text without wildcards finds the names that hold it.
  const std::string mask =
      FromQt(text.contains('*') || text.contains('?') || text.contains('/') ? text
                                                                            : "*" + text + "*");
  found_.clear();
  ResultList->clear();
  int unread = 0;
  setCursor(Qt::WaitCursor);
  for (const std::string& volume : volumes_) {
    try {
      if (!FindInBackup(volume, mask, found_)) ++unread;
    } catch (const std::exception&) {
      ++unread;  // a backup that is gone or damaged: counted below, the others still searched
    }
  }
  unsetCursor();
  QList<QTreeWidgetItem*> rows;
  for (const TFoundFile& f : found_) {
    rows << new QTreeWidgetItem(
        {ToQt(f.item.Name), ToQt(f.section), ToQt(GroupedSize(f.item.Size)),
         ToQt(FileTimeText(f.item.Time)), ToQt(f.volume),
         ToQt(FormatDatePattern("dd mmm yyyy,hh:mm:ss", f.date))});
    rows.back()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  ResultList->addTopLevelItems(rows);
  QString status = found_.empty()         ? QStringLiteral("Nenhum ficheiro encontrado.")
                   : found_.size() == 1 ? QStringLiteral("1 ficheiro encontrado.")
                                          : QStringLiteral("%1 ficheiros encontrados.").arg(found_.size());
  if (unread > 0)
    status += unread == 1 ? QStringLiteral(" 1 cópia não pôde ser lida.")
                          : QStringLiteral(" %1 cópias não puderam ser lidas.").arg(unread);
  LStatus->setText(status);
  if (!rows.isEmpty()) ResultList->setCurrentItem(rows.front());
}

void TFormFindFile::ButAbrirClick() {
  if (ResultList->currentItem() != nullptr) accept();
}

}  // namespace salvor
