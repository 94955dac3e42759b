/*
 * Builds the restore browser dialog: a section list and a file list whose check boxes mirror
 * picks_, the per-section, per-file selection that ShowContents creates and hands to the restore
 * action once the dialog has closed. ShowContents must be called to fill and show the window.
 * ShowSectionFiles rebuilds the file rows from the catalogue and picks_, and the tick handlers
 * write changes back into picks_ and redraw the section's tick. loading_ is set while rows change
 * under program control, so the itemChanged and itemSelectionChanged signals raised by those
 * changes are ignored. The filter only hides rows, but the selection text and the restore question
 * both count ticked files that it hides.
 */
#include "restore/FBBrowser.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

#include "definitions/TMyBackup.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "restore/CatalogueText.h"
#include "restore/FRestoreTarget.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "widgets/DialogKit.h"
#include "widgets/Glyphs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/RunPanel.h"

namespace salvor {
namespace {

// Index into the glyph strip held in IMGL. Glyph gives an empty icon when the strip holds fewer
// glyphs.
constexpr int kFolderGlyph = 0;
// Used both as the section column's starting width and, in ShowContents, as its minimum when the
// list is refitted.
constexpr int kDirColumnWidth = 150;

// A file column's starting width and alignment. right is set for the numeric columns.
struct TColumn {
  const char* title;  // translated where it is shown
  int width;
  bool right;
};
// The order must match the order in which ShowSectionFiles puts the FileColumns texts into a row.
// QT_TRANSLATE_NOOP only marks the titles for extraction; tr() translates them in the constructor,
// in the same context.
constexpr TColumn kFileColumns[] = {
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Nome"), 126, false},
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Tamanho"), 70, true},
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Data, hora"), 120, false},
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Compressão"), 75, false},
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Comprimido"), 70, true},
    {QT_TRANSLATE_NOOP("salvor::TFormBackupBrowser", "Vol"), 30, true}};

// Every cell is also centred vertically.
Qt::Alignment Alignment(const TColumn& column) {
  return (column.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The width that the texts of a column need (its header included).
int NeededWidth(QTreeWidget& view, int column) {
  // The cast reaches QAbstractItemView's public declaration, because QTreeView declares its
  // override as protected; virtual dispatch still runs QTreeView's version. The header hint is
  // included so a column is never narrower than its title.
  return std::max(static_cast<QAbstractItemView&>(view).sizeHintForColumn(column),
                  view.header()->sectionSizeHint(column));
}

// Each column gets its width, or more when its texts would not fit. The first column gives up
// what the others took, as far as its own texts allow, so that the list fits its view when it
// can (otherwise it scrolls sideways).
void FitColumns(QTreeWidget& view, const std::vector<int>& widths) {
  // The room inside the frame, less a vertical scroll bar (the view may not be laid out yet).
  int overflow = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view) -
                 view.contentsRect().width();
  // overflow starts as the scroll bar's width minus the room inside the frame and grows by each
  // fitted width. It ends positive by as many pixels as the columns exceed the room. Example: room
  // 509, bar 17, the default widths sum to 491, so overflow is -1 and nothing shrinks.
  std::vector<int> fitted(widths.size());
  for (size_t c = 0; c < widths.size(); ++c) {
    fitted[c] = std::max(widths[c], NeededWidth(view, static_cast<int>(c)));
    overflow += fitted[c];
  }
  // Only the first column gives back room, and never below what its own texts need. If Tamanho
  // needed 90 instead of 70, overflow would be 19 and Nome would drop from 126 to 107. With one
  // column (DirList), nothing shrinks and the list scrolls sideways instead.
  if (overflow > 0 && fitted.size() > 1)
    fitted[0] = std::max(NeededWidth(view, 0), fitted[0] - overflow);
  for (size_t c = 0; c < widths.size(); ++c) view.setColumnWidth(static_cast<int>(c), fitted[c]);
}

// The starting widths of kFileColumns, in column order.
std::vector<int> DefaultWidths() {
  std::vector<int> widths;
  for (const TColumn& c : kFileColumns) widths.push_back(c.width);
  return widths;
}

// An index past the strip's end, for example when the strip failed to load, gives an empty icon
// rather than an out-of-range access.
QIcon Glyph(const std::vector<QPixmap>& glyphs, int index) {
  return index < static_cast<int>(glyphs.size()) ? QIcon(glyphs[index]) : QIcon();
}

// A flat, single-row-selection list with no editing. Stretching of the last section is off so the
// widths set by FitColumns hold exactly.
void SetupReport(QTreeWidget& view) {
  view.setRootIsDecorated(false);
  view.setItemsExpandable(false);
  view.setUniformRowHeights(true);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  view.setIconSize(QSize(16, 16));
  view.setAllColumnsShowFocus(true);
  view.header()->setStretchLastSection(false);
  view.header()->setSectionsMovable(false);
  view.header()->setFont(DialogFont());
}

}  // namespace

// The object names given here are the names the tests use to find the controls.
TFormBackupBrowser::TFormBackupBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormBackupBrowser"));
  SetFixedClientSize(*this, 693, 322);
  setWindowTitle(
      QCoreApplication::translate("salvor::TFormBackupBrowser", "Reposição de Seguranças"));
  IMGL = LoadGlyphStrip(QStringLiteral("FILEGLYPHS"), 16);

  DirList = Place<QTreeWidget>(this, "DirList", 4, 8, 169, 265);
  SetupReport(*DirList);
  DirList->setColumnCount(1);
  DirList->setHeaderLabels(
      {QCoreApplication::translate("salvor::TFormBackupBrowser", "Directório")});
  DirList->setColumnWidth(0, kDirColumnWidth);

  ListView1 = Place<QTreeWidget>(this, "ListView1", 176, 8, 513, 265);
  SetupReport(*ListView1);
  ListView1->setColumnCount(static_cast<int>(std::size(kFileColumns)));
  QStringList titles;
  for (const TColumn& c : kFileColumns) titles << tr(c.title);
  ListView1->setHeaderLabels(titles);
  for (int i = 0; i < static_cast<int>(std::size(kFileColumns)); ++i)
    ListView1->headerItem()->setTextAlignment(i, Alignment(kFileColumns[i]));
  // Fitted here from the header titles alone. ShowSectionFiles refits once rows exist.
  FitColumns(*ListView1, DefaultWidths());

  // The selection's controls, in the room below the lists.
  ButTudo = Place<QPushButton>(this, "ButTudo", 4, 277, 100, 23);
  ButTudo->setText(QCoreApplication::translate("salvor::TFormBackupBrowser", "Seleccionar &tudo"));
  ButNenhum = Place<QPushButton>(this, "ButNenhum", 108, 277, 65, 23);
  ButNenhum->setText(QCoreApplication::translate("salvor::TFormBackupBrowser", "&Nenhum"));
  auto* filter_label = Place<QLabel>(this, "LFiltro", 176, 281, 40, 15);
  filter_label->setText(QCoreApplication::translate("salvor::TFormBackupBrowser", "&Filtro:"));
  EdFiltro = Place<QLineEdit>(this, "EdFiltro", 216, 278, 300, 21);
  EdFiltro->setPlaceholderText(QCoreApplication::translate(
      "salvor::TFormBackupBrowser", "nome, parte do nome ou máscara (*.doc)"));
  EdFiltro->setClearButtonEnabled(true);
  filter_label->setBuddy(EdFiltro);
  ButRestore = Place<QPushButton>(this, "ButRestore", 539, 277, 150, 23);
  ButRestore->setText(
      QCoreApplication::translate("salvor::TFormBackupBrowser", "&Repor seleccionados..."));
  // With autoDefault off, pressing Enter in the filter box does not press one of these buttons.
  for (QPushButton* b : {ButTudo, ButNenhum, ButRestore}) b->setAutoDefault(false);
  // What the ticks choose, in words.
  LSelInfo = Place<QLabel>(this, "LSelInfo", 4, 303, 685, 15);

  // Both tick slots return at once while loading_ is set, so filling the lists does not write into
  // picks_.
  connect(DirList, &QTreeWidget::itemSelectionChanged, this, &TFormBackupBrowser::DirListChange);
  connect(DirList, &QTreeWidget::itemChanged, this, &TFormBackupBrowser::DirListTick);
  connect(ListView1, &QTreeWidget::itemChanged, this, &TFormBackupBrowser::ListView1Tick);
  connect(ButTudo, &QPushButton::clicked, this, [this] { TickAll(true); });
  connect(ButNenhum, &QPushButton::clicked, this, [this] { TickAll(false); });
  connect(EdFiltro, &QLineEdit::textChanged, this, &TFormBackupBrowser::EdFiltroChange);
  connect(ButRestore, &QPushButton::clicked, this, &TFormBackupBrowser::ButRestoreClick);
}

// ShowContents blocks in exec() until the dialog closes; the restore action runs only after that.
void TFormBackupBrowser::ShowContents(TMyBackup& catalogue, TBrowserActions actions,
                                      int focus_section, int focus_file) {
  catalogue_ = &catalogue;
  actions_ = std::move(actions);
  // Every file starts ticked. The focus branch below may replace this with a single pick.
  picks_ = PickAll(catalogue, true);
  // Cleared so that a choice made during an earlier showing is not acted on again.
  restore_asked_ = false;
  ButRestore->setEnabled(static_cast<bool>(actions_.restore));
  // Only the section list is guarded here. Clearing EdFiltro still reaches EdFiltroChange, which
  // needs catalogue_ to be set already.
  loading_ = true;
  EdFiltro->clear();
  DirList->clear();
  QList<QTreeWidgetItem*> rows;
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) {
    auto* row = new QTreeWidgetItem({ToQt(ShownText(catalogue.Section(i)->Path))});
    row->setIcon(0, Glyph(IMGL, kFolderGlyph));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
    rows << row;
  }
  DirList->addTopLevelItems(rows);
  // One column only: it widens to the longest path, and nothing shrinks.
  FitColumns(*DirList, {kDirColumnWidth});
  // The window opens with no section selected; DirListChange ignores an empty selection.
  DirList->setCurrentItem(nullptr);
  DirList->clearSelection();
  loading_ = false;
  found_.clear();
  const TBackupSection* found_section = catalogue.Section(focus_section);
  // A file index must lie within both FileCount and Files.size(); every loop over a section's
  // files in this class uses the same pair of bounds.
  if (found_section && focus_file >= 0 && focus_file < found_section->FileCount &&
      focus_file < static_cast<int>(found_section->Files.size())) {
    // Only the found file stays ticked. Each section's tick is then redrawn, so its section shows
    // partial and the others show unticked.
    picks_ = PickAll(catalogue, false);
    picks_[focus_section][focus_file] = true;
    found_ = ShownText(found_section->GetFile(focus_file).Name);
    for (int i = 0; i < DirList->topLevelItemCount(); ++i) ShowSectionTick(i);
  }
  // setCurrentItem selects the row, which reaches DirListChange and fills ListView1 for that
  // section before the focus file's row is looked up. topLevelItem(-1) returns nullptr, so
  // focus_file < 0 selects no file.
  if (focus_section >= 0 && focus_section < DirList->topLevelItemCount()) {
    DirList->setCurrentItem(DirList->topLevelItem(focus_section));
    if (QTreeWidgetItem* file = ListView1->topLevelItem(focus_file)) {
      ListView1->setCurrentItem(file);
      ListView1->scrollToItem(file);
    }
  } else {
    // With no sections, Section(0) is null and the file list stays empty.
    ShowSectionFiles(0);
  }
  ShowSelectionInfo();
  exec();
  // The actions are released once the dialog has closed. restore is moved out and runs only when
  // ButRestoreClick accepted the dialog.
  actions_.choose_directory = nullptr;
  auto restore = std::move(actions_.restore);
  actions_.restore = nullptr;
  if (restore_asked_ && restore) restore(picks_, target_);
}

void TFormBackupBrowser::ShowSectionFiles(int index) {
  loading_ = true;
  ListView1->clear();
  loading_ = false;
  // Stays -1 when the section does not exist, so ListView1Tick and TickAll ignore the emptied
  // list.
  shown_section_ = -1;
  const TBackupSection* section = catalogue_ ? catalogue_->Section(index) : nullptr;
  if (!section) return;
  shown_section_ = index;
  loading_ = true;
  // Rows are capped by both counts, as in ShowContents.
  const int32_t count =
      std::min<int32_t>(section->FileCount, static_cast<int32_t>(section->Files.size()));
  QList<QTreeWidgetItem*> rows;
  rows.reserve(count);
  for (int32_t j = 0; j < count; ++j) {
    const TFileColumns texts = FileColumns(section->GetFile(j));
    const std::string* target = actions_.link_target ? actions_.link_target(index, j) : nullptr;
    // The shown text gets the link target appended; the filter data below keeps the bare name.
    const std::string shown = target ? texts.name + " -> " + EscapedUtf8(*target) : texts.name;
    auto* row = new QTreeWidgetItem(QStringList{ToQt(shown), ToQt(texts.size),
                                                ToQt(texts.time), ToQt(texts.compression),
                                                ToQt(texts.stored), ToQt(texts.volume)});
    // The tick is the row's state image: whether the file is in the selection.
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, IsPicked(picks_, index, j) ? Qt::Checked : Qt::Unchecked);
    // The filter reads this role rather than the cell text, so "atalho -> a.txt" is not matched by
    // "*.txt".
    row->setData(0, Qt::UserRole, ToQt(texts.name));  // what the filter matches
    for (int i = 0; i < static_cast<int>(std::size(kFileColumns)); ++i)
      row->setTextAlignment(i, Alignment(kFileColumns[i]));
    rows << row;
  }
  ListView1->addTopLevelItems(rows);
  FitColumns(*ListView1, DefaultWidths());
  // New rows start visible, so the current filter is applied to them again.
  ApplyFilter();
  // Cleared only after the rows, ticks and filter are in place.
  loading_ = false;
}

void TFormBackupBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs on every showing, after the base class has handled the event.
  CentreOnScreen(*this);
  ResetBusyCursor();
}

void TFormBackupBrowser::DirListChange() {
  if (loading_) return;
  const QList<QTreeWidgetItem*> selected = DirList->selectedItems();
  // An empty selection, such as after clearSelection, keeps the current file list.
  if (selected.isEmpty()) return;
  ShowSectionFiles(DirList->indexOfTopLevelItem(selected.first()));
}

void TFormBackupBrowser::DirListTick(QTreeWidgetItem* item, int column) {
  if (loading_ || column != 0) return;
  const int index = DirList->indexOfTopLevelItem(item);
  // The index is checked against picks_ as well as against the list.
  if (index < 0 || static_cast<size_t>(index) >= picks_.size()) return;
  // A partly ticked section clicked becomes wholly ticked.
  const bool on = item->checkState(0) != Qt::Unchecked;
  // Sets every file of the section; found_ is then cleared because the single-pick state no longer
  // holds.
  picks_[index].assign(picks_[index].size(), on);
  found_.clear();
  ShowSectionTick(index);
  // Rebuilds the rows only when the section's files are the ones on screen, so their ticks match
  // picks_.
  if (index == shown_section_) ShowSectionFiles(index);
  ShowSelectionInfo();
}

void TFormBackupBrowser::ListView1Tick(QTreeWidgetItem* item, int column) {
  if (loading_ || column != 0 || shown_section_ < 0) return;
  // The row index is the file index, because rows are built in catalogue order and the list is
  // never sorted.
  const int row = ListView1->indexOfTopLevelItem(item);
  auto& files = picks_[shown_section_];
  if (row < 0 || static_cast<size_t>(row) >= files.size()) return;
  files[row] = item->checkState(0) == Qt::Checked;
  found_.clear();
  ShowSectionTick(shown_section_);
  ShowSelectionInfo();
}

// Derives a section's tick from its picks: all picked gives Checked, none gives Unchecked, and
// otherwise it is partial. A section with no files shows Checked. Example: 1 of 4 picked gives
// PartiallyChecked.
void TFormBackupBrowser::ShowSectionTick(int index) {
  QTreeWidgetItem* row = DirList->topLevelItem(index);
  if (!row) return;
  const auto& files = picks_[index];
  const auto ticked = std::count(files.begin(), files.end(), true);
  const Qt::CheckState state = files.empty() || ticked == static_cast<long>(files.size())
                                   ? Qt::Checked
                               : ticked == 0 ? Qt::Unchecked
                                             : Qt::PartiallyChecked;
  // Guards setCheckState so DirListTick does not take the redraw as a user click and tick the
  // whole section.
  loading_ = true;
  row->setCheckState(0, state);
  loading_ = false;
}

// With a filter but no shown section, the picks are left unchanged.
void TFormBackupBrowser::TickAll(bool on) {
  if (!catalogue_) return;
  found_.clear();
  if (EdFiltro->text().trimmed().isEmpty()) {
    picks_ = PickAll(*catalogue_, on);
    for (int i = 0; i < DirList->topLevelItemCount(); ++i) ShowSectionTick(i);
    // Rebuilds the shown rows so their ticks follow the new picks; this also applies the filter
    // again.
    if (shown_section_ >= 0) ShowSectionFiles(shown_section_);
  } else if (shown_section_ >= 0) {
    auto& files = picks_[shown_section_];
    for (int i = 0; i < ListView1->topLevelItemCount() && i < static_cast<int>(files.size()); ++i)
      if (!ListView1->topLevelItem(i)->isHidden()) files[i] = on;
    ShowSectionTick(shown_section_);
    ShowSectionFiles(shown_section_);
  }
  ShowSelectionInfo();
}

// Counts every pick in the backup, less the picked rows that are visible in the shown section.
// Example: with filter "nota" showing only notas.txt and all 7 picked, the result is 7 - 1 = 6.
int64_t TFormBackupBrowser::HiddenTicked() const {
  if (!catalogue_ || EdFiltro->text().trimmed().isEmpty()) return 0;
  int64_t shown = 0;
  if (shown_section_ >= 0) {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
      if (!ListView1->topLevelItem(i)->isHidden() && IsPicked(picks_, shown_section_, i)) ++shown;
  }
  return PickedCount(*catalogue_, picks_) - shown;
}

// all counts every file of the catalogue by counting a full PickAll. The found-file text replaces
// the count only while found_ is set and exactly one file is ticked.
void TFormBackupBrowser::ShowSelectionInfo() {
  if (!catalogue_) return;
  const int64_t ticked = PickedCount(*catalogue_, picks_);
  const int64_t all = PickedCount(*catalogue_, PickAll(*catalogue_, true));
  QString text;
  if (!found_.empty() && ticked == 1) {
    text = QCoreApplication::translate("salvor::TFormBackupBrowser",
                                       "Só o ficheiro encontrado está seleccionado: %1")
               .arg(ToQt(found_));
  } else {
    const QString picked = ToQt(CountText(
        ticked,
        FromQt(QCoreApplication::translate("salvor::TFormBackupBrowser", "ficheiro seleccionado")),
        FromQt(
            QCoreApplication::translate("salvor::TFormBackupBrowser", "ficheiros seleccionados"))));
    const QString all_text = ToQt(GroupedCount(all));
    if (const int64_t hidden = HiddenTicked(); hidden > 0) {
      // Example: "7 ficheiros seleccionados de 7 (6 escondidos pelo filtro)". CountText picks the
      // singular or plural form from the number.
      text = QCoreApplication::translate("salvor::TFormBackupBrowser", "%1 de %2 (%3 pelo filtro)")
                 .arg(picked, all_text,
                      ToQt(CountText(hidden,
                                     FromQt(QCoreApplication::translate(
                                         "salvor::TFormBackupBrowser", "escondido")),
                                     FromQt(QCoreApplication::translate(
                                         "salvor::TFormBackupBrowser", "escondidos")))));
    } else {
      text = QCoreApplication::translate("salvor::TFormBackupBrowser", "%1 de %2")
                 .arg(picked, all_text);
    }
  }
  SetFittedText(*LSelInfo, text);
}

// Filtering changes only what is visible, never picks_.
void TFormBackupBrowser::EdFiltroChange() {
  ApplyFilter();
  ShowSelectionInfo();
}

void TFormBackupBrowser::ApplyFilter() {
  const QString text = EdFiltro->text().trimmed();
  // A text holding * or ? is matched as a mask against the whole name; any other text is matched
  // as a case-insensitive substring. An empty text after trimming shows every row.
  const bool mask = text.contains('*') || text.contains('?');
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView1->topLevelItem(i);
    const QString name = row->data(0, Qt::UserRole).toString();
    bool shown = text.isEmpty();
    if (!shown && mask) {
      shown = MatchesMask(FromQt(name), FromQt(text));
    } else if (!shown) {
      shown = name.contains(text, Qt::CaseInsensitive);
    }
    row->setHidden(!shown);
  }
}

void TFormBackupBrowser::ButRestoreClick() {
  if (!catalogue_ || !actions_.restore) return;
  const int64_t count = PickedCount(*catalogue_, picks_);
  // With nothing picked, a message is shown and the browser stays open.
  if (count == 0) {
    TMessageBox::Show(
        this, TBoxKind::Information,
        QCoreApplication::translate("salvor::TFormBackupBrowser", "Nenhum ficheiro seleccionado."),
        {QMessageBox::Ok});
    return;
  }
  TTargetQuestion question;
  question.count = count;
  question.hidden = HiddenTicked();
  // whole is true only when every file of the backup is picked.
  question.whole = count == PickedCount(*catalogue_, PickAll(*catalogue_, true));
  // The example is the first file that would be restored.
  if (actions_.into_folder) {
    // When ticked files are hidden, a visible one is preferred, because the user may choose to
    // leave the hidden ones out.
    const bool skip_hidden = question.hidden > 0;
    // The outer loop stops once the inner break has set the example.
    for (int s = 0; s < catalogue_->SectionCount() && !question.example; ++s) {
      const TBackupSection* section = catalogue_->Section(s);
      for (int f = 0; f < section->FileCount && f < static_cast<int>(section->Files.size());
           ++f) {
        if (!IsPicked(picks_, s, f)) continue;
        const bool shown = s == shown_section_ && f < ListView1->topLevelItemCount() &&
                           !ListView1->topLevelItem(f)->isHidden();
        if (skip_hidden && !shown) continue;
        // The lambda captures into, s and name by value, so it stays usable while the target
        // dialog runs. Example: folder "/r", section 0, "notas.txt" gives JoinPath("/r/S0",
        // "notas.txt") with the test's into_folder.
        question.example = [into = actions_.into_folder, s, name = section->GetFile(f).Name](
                               const std::string& folder) { return JoinPath(into(folder, s), name); };
        break;
      }
    }
  }
  TFormRestoreTarget ask(actions_.choose_directory, this);
  std::string target;
  bool leave_out = false;
  // Cancelling returns to the browser with its selection unchanged.
  if (!ask.AskTarget(question, target, leave_out)) return;
  // Unpicks every file that is not a visible row of the shown section, so that only what the
  // filter shows is restored.
  if (leave_out) {
    for (int s = 0; s < static_cast<int>(picks_.size()); ++s) {
      for (int f = 0; f < static_cast<int>(picks_[s].size()); ++f) {
        const bool shown = s == shown_section_ && f < ListView1->topLevelItemCount() &&
                           !ListView1->topLevelItem(f)->isHidden();
        if (!shown) picks_[s][f] = false;
      }
    }
  }
  // accept() ends exec() in ShowContents, which then calls restore with picks_ and this target.
  target_ = target;
  restore_asked_ = true;
  accept();
}

}  // namespace salvor
