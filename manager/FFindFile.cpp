// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/FFindFile.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>

#include "widgets/QtText.h"
#include "platform/Cp1252.h"
#include "restore/CatalogueText.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

// Every widget sits at a fixed place in a 600×330 client area. ButProcurar and ButParar share one
// spot (496, 28), and only one of them is visible at a time.
TFormFindFile::TFormFindFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFindFile"));
  SetFixedClientSize(*this, 600, 330);
  setWindowTitle(QCoreApplication::translate("salvor::TFormFindFile",
                                             "Procurar ficheiro nas cópias recentes"));
  auto* label = Place<QLabel>(this, "LMask", 8, 12, 150, 15);
  label->setText(
      QCoreApplication::translate("salvor::TFormFindFile", "&Nome ou máscara (*.doc, fotos/*):"));
  // The label is sized to its text, so a longer translation is not cut at the 150 pixels it was
  // placed with.
  label->adjustSize();
  EdMask = Place<QLineEdit>(this, "EdMask", 8, 30, 480, 21);
  // The buddy makes the label's access key move the focus into the mask field.
  label->setBuddy(EdMask);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 496, 28, 96, 25);
  ButProcurar->setText(QCoreApplication::translate("salvor::TFormFindFile", "&Procurar"));
  // As the default button, Enter in the mask field runs the search.
  ButProcurar->setDefault(true);
  ButParar = Place<QPushButton>(this, "ButParar", 496, 28, 96, 25);
  ButParar->setText(QCoreApplication::translate("salvor::TFormFindFile", "&Parar"));
  ButParar->setAutoDefault(false);
  ButParar->hide();
  ResultList = Place<QTreeWidget>(this, "ResultList", 8, 60, 584, 204);
  ResultList->setRootIsDecorated(false);
  ResultList->setUniformRowHeights(true);
  ResultList->setAllColumnsShowFocus(true);
  ResultList->setHeaderLabels(
      {QCoreApplication::translate("salvor::TFormFindFile", "Nome"),
       QCoreApplication::translate("salvor::TFormFindFile", "Secção"),
       QCoreApplication::translate("salvor::TFormFindFile", "Tamanho"),
       QCoreApplication::translate("salvor::TFormFindFile", "Data, hora"),
       QCoreApplication::translate("salvor::TFormFindFile", "Cópia"),
       QCoreApplication::translate("salvor::TFormFindFile", "Data da cópia")});
  // One width for each of the six header labels above; after a search that finds something, the
  // columns are fitted to their contents instead.
  const int widths[] = {110, 150, 70, 120, 150, 120};
  for (int c = 0; c < 6; ++c) ResultList->setColumnWidth(c, widths[c]);
  LStatus = Place<QLabel>(this, "LStatus", 8, 270, 584, 15);
  ButAbrir = Place<QPushButton>(this, "ButAbrir", 436, 297, 75, 25);
  ButAbrir->setText(QCoreApplication::translate("salvor::TFormFindFile", "&Abrir"));
  ButAbrir->setEnabled(false);
  ButFechar = Place<QPushButton>(this, "ButFechar", 517, 297, 75, 25);
  ButFechar->setText(QCoreApplication::translate("salvor::TFormFindFile", "&Fechar"));
  // Not auto-default, so Enter still goes to ButProcurar when one of these has the focus.
  for (QPushButton* b : {ButAbrir, ButFechar}) b->setAutoDefault(false);

  connect(ButProcurar, &QPushButton::clicked, this, &TFormFindFile::ButProcurarClick);
  connect(ButAbrir, &QPushButton::clicked, this, &TFormFindFile::ButAbrirClick);
  // Goes through the overridden reject, so during a search Fechar stops it instead of closing.
  connect(ButFechar, &QPushButton::clicked, this, &TFormFindFile::reject);
  // Only raises the flag; the search loop reads it after each processEvents call, between two
  // catalogues.
  connect(ButParar, &QPushButton::clicked, this, [this] { stop_ = true; });
  // A double click works like Abrir and accepts only when there is a current row.
  connect(ResultList, &QTreeWidget::itemDoubleClicked, this, &TFormFindFile::ButAbrirClick);
  connect(ResultList, &QTreeWidget::itemSelectionChanged, this,
          [this] { ButAbrir->setEnabled(!ResultList->selectedItems().isEmpty()); });
}

// Each volume becomes a target dated by CompletionTimeOf, and the order is kept.
bool TFormFindFile::FindIn(const std::vector<std::string>& volumes, TFoundFile& chosen) {
  std::vector<TSearchTarget> targets;
  for (const std::string& volume : volumes) targets.push_back({volume, CompletionTimeOf(volume)});
  return FindIn(targets, chosen);
}

// The targets are copied into targets_ because ButProcurarClick reads them while exec runs.
// Previous results are cleared, so each call starts empty.
bool TFormFindFile::FindIn(const std::vector<TSearchTarget>& targets, TFoundFile& chosen) {
  targets_ = targets;
  const std::vector<TSearchTarget>& volumes = targets_;
  found_.clear();
  ResultList->clear();
  LStatus->setText(ToQt(
      CountText(static_cast<int64_t>(volumes.size()),
                FromQt(QCoreApplication::translate("salvor::TFormFindFile", "cópia na lista.")),
                FromQt(QCoreApplication::translate("salvor::TFormFindFile", "cópias na lista.")))));
  ButAbrir->setEnabled(false);
  EdMask->setFocus();
  CentreOnScreen(*this);
  // Modal: the searches happen inside this call, through the slots.
  if (exec() != QDialog::Accepted) return false;
  const QTreeWidgetItem* row = ResultList->currentItem();
  const int index = row ? ResultList->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) : -1;
  // Rows are added in found_'s order, so a row's index is its match's index in found_. No current
  // row, or an index out of range, returns false even after accept.
  if (index < 0 || static_cast<size_t>(index) >= found_.size()) return false;
  chosen = found_[index];
  return true;
}

void TFormFindFile::ButProcurarClick() {
  const QString text = EdMask->text().trimmed();
  if (text.isEmpty()) return;
  // A text without wildcards finds the names that hold it; case and accents do not count.
  const std::string mask =
      FromQt(text.contains('*') || text.contains('?') || text.contains('/') ? text
                                                                            : "*" + text + "*");
  // Each search replaces the previous list.
  found_.clear();
  ResultList->clear();
  int unread = 0;
  size_t searched = 0;
  // While searching_ is set, reject (Escape or Fechar) only sets stop_, so the loop ends with what
  // it found so far.
  searching_ = true;
  stop_ = false;
  EdMask->setEnabled(false);
  ButAbrir->setEnabled(false);
  ButProcurar->hide();
  ButParar->show();
  // The focus goes to Parar, so a key press stops the search rather than reaching the disabled
  // mask field.
  ButParar->setFocus();
  setCursor(Qt::WaitCursor);
  const QString reading =
      QCoreApplication::translate("salvor::TFormFindFile", "A ler a cópia %1 de %2: %3");
  // For example, the second of five targets shows "A ler a cópia 2 de 5: " followed by that
  // volume's name.
  const QString total = ToQt(IntToText(static_cast<int64_t>(targets_.size())));
  for (const TSearchTarget& target : targets_) {
    LStatus->setText(reading.arg(ToQt(IntToText(static_cast<int64_t>(searched + 1))), total,
                                 ToQt(ShownText(target.volume))));
    // Paints the progress and takes "Parar" or Escape before the next catalogue is read.
    QCoreApplication::processEvents();
    // The flag is checked before each read, so searched counts the targets actually gone through,
    // read or not.
    if (stop_) break;
    try {
      // A false result and a thrown exception both count as unread; the target still counts as
      // searched.
      if (!FindInVersion(target, mask, found_, TFindMatch::IgnoreAccents)) ++unread;
    } catch (const std::exception&) {
      ++unread;  // a backup that is gone or damaged: counted below, the others still searched
    }
    ++searched;
  }
  // The window goes back to its idle state before the results are listed.
  searching_ = false;
  ButParar->hide();
  ButProcurar->show();
  EdMask->setEnabled(true);
  EdMask->setFocus();
  unsetCursor();
  QList<QTreeWidgetItem*> rows;
  // One row per match, in found_'s order, which FindIn relies on to map the chosen row back.
  for (const TFoundFile& f : found_) {
    rows << new QTreeWidgetItem(
        {ToQt(f.item.Name), ToQt(f.section), ToQt(GroupedSize(f.item.Size)),
         ToQt(FileTimeText(f.item.Time)), ToQt(f.volume),
         ToQt(f.completed != 0 ? CompletedDateText(f.completed)
                               : FormatDatePattern("dd mmm yyyy,hh:mm:ss", f.date))});
    rows.back()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  ResultList->addTopLevelItems(rows);
  // With no rows the preset widths stay.
  if (!rows.isEmpty()) {
    for (int c = 0; c < ResultList->columnCount(); ++c) ResultList->resizeColumnToContents(c);
  }
  QString status;
  // When stopped, the status begins with how many targets were searched against the total, then a
  // space, before the found count.
  if (stop_) {
    status =
        QCoreApplication::translate("salvor::TFormFindFile", "Procura interrompida: %1 de %2")
            .arg(ToQt(IntToText(static_cast<int64_t>(searched))),
                 ToQt(CountText(
                     static_cast<int64_t>(targets_.size()),
                     FromQt(QCoreApplication::translate("salvor::TFormFindFile", "cópia lida.")),
                     FromQt(
                         QCoreApplication::translate("salvor::TFormFindFile", "cópias lidas."))))) +
        " ";
  }
  status +=
      found_.empty()
          ? QCoreApplication::translate("salvor::TFormFindFile", "Nenhum ficheiro encontrado.")
          : ToQt(CountText(static_cast<int64_t>(found_.size()),
                           FromQt(QCoreApplication::translate("salvor::TFormFindFile",
                                                              "ficheiro encontrado.")),
                           FromQt(QCoreApplication::translate("salvor::TFormFindFile",
                                                              "ficheiros encontrados."))));
  // Unread backups are named last, after the found count.
  if (unread > 0) {
    status += " " + ToQt(CountText(unread,
                                   FromQt(QCoreApplication::translate("salvor::TFormFindFile",
                                                                      "cópia não pôde ser lida.")),
                                   FromQt(QCoreApplication::translate(
                                       "salvor::TFormFindFile", "cópias não puderam ser lidas."))));
  }
  LStatus->setText(status);
  // The first match becomes current, so Abrir or Enter can take it at once.
  if (!rows.isEmpty()) ResultList->setCurrentItem(rows.front());
}

void TFormFindFile::reject() {
  if (searching_) {
    stop_ = true;
    return;
  }
  QDialog::reject();
}

// FindIn reads the current row after accept, so without one the dialog stays open.
void TFormFindFile::ButAbrirClick() {
  if (ResultList->currentItem() != nullptr) accept();
}

}  // namespace salvor
