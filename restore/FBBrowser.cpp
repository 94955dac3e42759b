#include "restore/FBBrowser.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

#include "backup/DialogKit.h"
#include "backup/Glyphs.h"
#include "definitions/TMyBackup.h"
#include "manager/QtText.h"
#include "restore/CatalogueText.h"

namespace salvor {
namespace {

constexpr int kFolderGlyph = 0;
constexpr int kTickedGlyph = 7;
constexpr int kDirColumnWidth = 150;

struct TColumn {
  const char* title;
  int width;
  bool right;
};
constexpr TColumn kFileColumns[] = {{"Nome", 126, false},       {"Tamanho", 70, true},
                                    {"Data, hora", 120, false}, {"Compressão", 75, false},
                                    {"Comprimido", 70, true},   {"Vol", 30, true}};

Qt::Alignment Alignment(const TColumn& column) {
  return (column.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The width that the texts of a column need (its header included).
int NeededWidth(QTreeWidget& view, int column) {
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
  std::vector<int> fitted(widths.size());
  for (size_t c = 0; c < widths.size(); ++c) {
    fitted[c] = std::max(widths[c], NeededWidth(view, static_cast<int>(c)));
    overflow += fitted[c];
  }
  if (overflow > 0 && fitted.size() > 1)
    fitted[0] = std::max(NeededWidth(view, 0), fitted[0] - overflow);
  for (size_t c = 0; c < widths.size(); ++c) view.setColumnWidth(static_cast<int>(c), fitted[c]);
}

QIcon Glyph(const std::vector<QPixmap>& glyphs, int index) {
  return index < static_cast<int>(glyphs.size()) ? QIcon(glyphs[index]) : QIcon();
}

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

TFormBackupBrowser::TFormBackupBrowser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormBackupBrowser"));
  SetFixedClientSize(*this, 693, 304);
  setWindowTitle(QStringLiteral("Reposição de Seguranças"));
  IMGL = LoadGlyphStrip(QStringLiteral("FILEGLYPHS"), 16);

  DirList = Place<QTreeWidget>(this, "DirList", 4, 8, 169, 265);
  SetupReport(*DirList);
  DirList->setColumnCount(1);
  DirList->setHeaderLabels({QStringLiteral("Directório")});
  DirList->setColumnWidth(0, kDirColumnWidth);

  ListView1 = Place<QTreeWidget>(this, "ListView1", 176, 8, 513, 265);
  SetupReport(*ListView1);
  ListView1->setColumnCount(static_cast<int>(std::size(kFileColumns)));
  QStringList titles;
  for (const TColumn& c : kFileColumns) titles << QString::fromUtf8(c.title);
  ListView1->setHeaderLabels(titles);
  for (int i = 0; i < static_cast<int>(std::size(kFileColumns)); ++i) {
    ListView1->setColumnWidth(i, kFileColumns[i].width);
    ListView1->headerItem()->setTextAlignment(i, Alignment(kFileColumns[i]));
  }

  connect(DirList, &QTreeWidget::itemSelectionChanged, this, &TFormBackupBrowser::DirListChange);
}

void TFormBackupBrowser::ShowContents(TMyBackup& catalogue) {
  catalogue_ = &catalogue;
  loading_ = true;
  DirList->clear();
  QList<QTreeWidgetItem*> rows;
  for (int32_t i = 0; i < catalogue.SectionCount(); ++i) {
    auto* row = new QTreeWidgetItem({ToQt(catalogue.Section(i)->Path)});
    row->setIcon(0, Glyph(IMGL, kFolderGlyph));
    rows << row;
  }
  DirList->addTopLevelItems(rows);
  FitColumns(*DirList, {kDirColumnWidth});
  DirList->setCurrentItem(nullptr);
  DirList->clearSelection();
  loading_ = false;
  ShowSectionFiles(0);
  exec();
}

void TFormBackupBrowser::ShowSectionFiles(int index) {
  ListView1->clear();
  const TBackupSection* section = catalogue_ ? catalogue_->Section(index) : nullptr;
  if (!section) return;
  const int32_t count =
      std::min<int32_t>(section->FileCount, static_cast<int32_t>(section->Files.size()));
  QList<QTreeWidgetItem*> rows;
  rows.reserve(count);
  for (int32_t j = 0; j < count; ++j) {
    const TFileColumns texts = FileColumns(section->GetFile(j));
    auto* row = new QTreeWidgetItem(QStringList{ToQt(texts.name), ToQt(texts.size),
                                                ToQt(texts.time), ToQt(texts.compression),
                                                ToQt(texts.stored), ToQt(texts.volume)});
    row->setIcon(0, Glyph(IMGL, kTickedGlyph));
    for (int i = 0; i < static_cast<int>(std::size(kFileColumns)); ++i)
      row->setTextAlignment(i, Alignment(kFileColumns[i]));
    rows << row;
  }
  ListView1->addTopLevelItems(rows);
  std::vector<int> widths;
  for (const TColumn& c : kFileColumns) widths.push_back(c.width);
  FitColumns(*ListView1, widths);
}

void TFormBackupBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  ResetBusyCursor();
}

void TFormBackupBrowser::DirListChange() {
  if (loading_) return;
  const QList<QTreeWidgetItem*> selected = DirList->selectedItems();
  if (selected.isEmpty()) return;
  ShowSectionFiles(DirList->indexOfTopLevelItem(selected.first()));
}

}  // namespace salvor
