// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/FVersions.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "definitions/TMyBackup.h"
#include "history/NeededSets.h"
#include "manager/FFindFile.h"
#include "platform/Utf8.h"
#include "restore/CatalogueText.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

constexpr int kVersionRole = Qt::UserRole + 1;  // index into versions_, -1 when not openable

}  // namespace

// Places every widget at a fixed spot in a 520 by 300 client area and wires the buttons; the list
// stays empty until ShowVersions fills it, so one dialog can be built and then shown for any
// definition.
TFormVersions::TFormVersions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormVersions"));
  SetFixedClientSize(*this, 520, 300);
  setWindowTitle(QCoreApplication::translate("salvor::TFormVersions", "Versões"));
  LInfo = Place<QLabel>(this, "LInfo", 8, 8, 504, 15);
  VersionList = Place<QTreeWidget>(this, "VersionList", 8, 28, 504, 230);
  VersionList->setRootIsDecorated(false);
  VersionList->setUniformRowHeights(true);
  VersionList->setAllColumnsShowFocus(true);
  VersionList->setHeaderLabels(
      {QCoreApplication::translate("salvor::TFormVersions", "Data"),
       QCoreApplication::translate("salvor::TFormVersions", "Ficheiros"),
       QCoreApplication::translate("salvor::TFormVersions", "Tamanho"),
       QCoreApplication::translate("salvor::TFormVersions", "Mantida por")});
  // These are only starting widths, 480 in all inside the 504-wide list; ShowVersions resizes each
  // column to its contents once it has rows.
  const int widths[] = {170, 70, 90, 150};
  for (int c = 0; c < 4; ++c) VersionList->setColumnWidth(c, widths[c]);
  ButProcurar = Place<QPushButton>(this, "ButProcurar", 8, 267, 130, 25);
  ButProcurar->setText(
      QCoreApplication::translate("salvor::TFormVersions", "&Procurar ficheiro..."));
  WidenToFit(ButProcurar, 200);
  ButAbrir = Place<QPushButton>(this, "ButAbrir", 356, 267, 75, 25);
  ButAbrir->setText(QCoreApplication::translate("salvor::TFormVersions", "&Abrir"));
  ButAbrir->setDefault(true);  // Enter on the list opens the current version
  ButFechar = Place<QPushButton>(this, "ButFechar", 437, 267, 75, 25);
  ButFechar->setText(QCoreApplication::translate("salvor::TFormVersions", "&Fechar"));
  // With auto-default off, these two buttons do not take over the default role when they get
  // focus, so Enter keeps going to Abrir.
  for (QPushButton* b : {ButProcurar, ButFechar}) b->setAutoDefault(false);

  connect(ButAbrir, &QPushButton::clicked, this, &TFormVersions::ButAbrirClick);
  connect(ButProcurar, &QPushButton::clicked, this, &TFormVersions::ButProcurarClick);
  // Rejecting makes exec() in ShowVersions return something other than Accepted, so it returns
  // false and leaves the caller's choice as it was.
  connect(ButFechar, &QPushButton::clicked, this, &QDialog::reject);
  // A double click opens the row clicked, and only when that row can be opened.
  connect(VersionList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
    // Rows with no flags can never become current, so a double click on an incomplete row leaves
    // the current row elsewhere; comparing with currentItem keeps that click from opening
    // whichever row happens to be current.
    if (row != nullptr && row == VersionList->currentItem()) ButAbrirClick();
  });
  // Abrir follows the current row, so Enter does nothing while no openable row is current.
  connect(VersionList, &QTreeWidget::currentItemChanged, this,
          [this] { ButAbrir->setEnabled(OpenableRow() >= 0); });
}

// Copies the plan's versions into versions_, which the slots later index by the number stored in
// each row. It resets chosen_ before exec() so that a choice from an earlier showing cannot come
// back, and it writes chosen only when the dialog was accepted with a volume set.
bool TFormVersions::ShowVersions(const std::string& definition_file, TVersionChoice& chosen) {
  TMyBackup definition;
  const TPrunePlan plan = PlanOfDefinition(definition_file, definition);
  versions_ = plan.versions;
  // A definition with an empty Title is named by its Label.
  title_ = definition.Title.empty() ? definition.Label : definition.Title;
  chosen_ = {};
  setWindowTitle(QCoreApplication::translate("salvor::TFormVersions", "Versões de %1")
                     .arg(ToQt(ShownText(title_))));
  // Clearing first matters when the same dialog is shown again: without it, the old rows would
  // pile up under the new ones.
  VersionList->clear();
  QList<QTreeWidgetItem*> rows;
  int whole = 0;
  for (size_t i = 0; i < versions_.size(); ++i) {
    const TArchiveVersion& v = versions_[i];
    // A completed value of 0 means the version has no date.
    const QString date = v.completed != 0
                             ? ToQt(CompletedDateText(v.completed))
                             : QCoreApplication::translate("salvor::TFormVersions", "(sem data)");
    // Columns: date, file count, size, and what keeps it. The count is blank for an incomplete set
    // and "cifrada" for a sealed set whose count could not be read. The last column shows the
    // keeping rules from plan.kept_by[i], which runs parallel to versions, or the reason the set
    // is incomplete.
    auto* row = new QTreeWidgetItem(
        {date,
         !v.whole          ? QString()
         : v.sealed_unread ? QCoreApplication::translate("salvor::TFormVersions", "cifrada")
                           : ToQt(GroupedCount(v.file_count)),
         ToQt(GroupedSize(v.bytes)),
         v.whole ? ToQt(KeptByWords(plan.kept_by[i]))
                 : QCoreApplication::translate("salvor::TFormVersions", "incompleto: %1")
                       .arg(ToQt(ShownText(v.problem)))});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The first volume's path is shown only as the date column's tooltip.
    row->setToolTip(0, ToQt(ShownText(v.first_volume)));
    // A version that stores only what changed says what it added and what it reads the rest from.
    if (v.whole) {
      const std::string needs = NeedsText(versions_, i);
      if (!needs.empty()) {
        for (int c = 1; c < 4; ++c) row->setToolTip(c, ToQt(needs));
        // The size column shows the needs text up to its first ';', and the tooltips show all of
        // it. With no ';', find gives npos and substr keeps the whole text. For example, "A; B"
        // shows "A".
        row->setText(2, ToQt(needs.substr(0, needs.find(';'))));
      }
    }
    // An incomplete row stores -1 even though it keeps its place in the list, so OpenableRow never
    // maps it to a version.
    row->setData(0, kVersionRole, v.whole ? static_cast<int>(i) : -1);
    // A set that is not whole is shown, greyed, and the keyboard passes over it.
    if (!v.whole) row->setFlags(Qt::NoItemFlags);
    if (v.whole) ++whole;
    rows << row;
  }
  // All rows are added in one call rather than one by one.
  VersionList->addTopLevelItems(rows);
  // With no rows, the constructor's column widths stay as they are.
  if (!rows.isEmpty()) {
    for (int c = 0; c < VersionList->columnCount(); ++c) VersionList->resizeColumnToContents(c);
  }
  QString info =
      versions_.empty()
          ? QCoreApplication::translate("salvor::TFormVersions",
                                        "Não há cópias desta definição em %1")
                .arg(ToQt(ShownText(definition.Destination)))
          : ToQt(CountText(whole,
                           FromQt(QCoreApplication::translate("salvor::TFormVersions",
                                                              "versão que pode ser aberta")),
                           FromQt(QCoreApplication::translate("salvor::TFormVersions",
                                                              "versões que podem ser abertas"))));
  // The incomplete count is the total minus the whole count, and it is added only when above zero.
  // For example, 5 versions with 3 whole read "3 …, 2 incompletas."
  if (const int incomplete = static_cast<int>(versions_.size()) - whole; incomplete > 0) {
    info +=
        ", " +
        ToQt(CountText(
            incomplete, FromQt(QCoreApplication::translate("salvor::TFormVersions", "incompleta")),
            FromQt(QCoreApplication::translate("salvor::TFormVersions", "incompletas"))));
  }
  LInfo->setText(info + ".");
  // The first row in list order that can be opened becomes current. When none can, no row is
  // current and OpenableRow gives -1.
  for (QTreeWidgetItem* row : rows) {
    if (row->data(0, kVersionRole).toInt() >= 0) {
      VersionList->setCurrentItem(row);
      break;
    }
  }
  ButAbrir->setEnabled(OpenableRow() >= 0);
  // The search covers only whole versions, so it is offered only when at least one exists.
  ButProcurar->setEnabled(whole > 0);
  VersionList->setFocus();
  CentreOnScreen(*this);
  // exec() blocks until a slot accepts or Fechar rejects.
  if (exec() != QDialog::Accepted || chosen_.volume.empty()) return false;
  chosen = chosen_;
  return true;
}

// Besides the row's stored index, the index is also checked against versions_, so a row whose
// number falls outside the current versions gives -1 rather than an index out of range.
int TFormVersions::OpenableRow() const {
  const QTreeWidgetItem* row = VersionList->currentItem();
  if (row == nullptr) return -1;
  const int index = row->data(0, kVersionRole).toInt();
  return index >= 0 && static_cast<size_t>(index) < versions_.size() ? index : -1;
}

void TFormVersions::ButAbrirClick() {
  const int index = OpenableRow();
  if (index < 0) return;
  // Section and file -1 tell the caller that no particular file was chosen, only the version.
  chosen_ = {versions_[index].first_volume, -1, -1};
  accept();
}

void TFormVersions::ButProcurarClick() {
  TFormFindFile find(this);
  find.setWindowTitle(
      QCoreApplication::translate("salvor::TFormVersions", "Procurar ficheiro nas versões de %1")
          .arg(ToQt(ShownText(title_))));
  TFoundFile found;
  // When the search gives nothing back, this dialog stays open for another choice.
  if (!find.FindIn(WholeVersions(versions_), found)) return;
  chosen_ = {found.volume, found.section_index, found.file_index};
  accept();
}

}  // namespace salvor
