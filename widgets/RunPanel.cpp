/*
 * Builds and updates the progress controls that the backup and restore windows share.
 * BuildRunPanel must run before any other member: it places the three groups at fixed pixel
 * positions, creates every control the Show methods dereference, and stores the window, client
 * width and frame height that ToggleDetails later uses to resize the window. Text that may not fit
 * a fixed width passes through SetFittedText or FittedSummary, which shorten it and keep the whole
 * text in a tooltip. Section rows live as row bytes in SecList's items (see SectionRows) and are
 * rewritten on each engine report, with a repaint forced while the details are shown.
 */
#include "widgets/RunPanel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "definitions/TBackupSection.h"
#include "definitions/TMyBackup.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/SectionRows.h"

namespace salvor {
namespace {

constexpr int kLabelHeight = 14;

QLabel* PlaceText(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, bool bold = false) {
  auto* label = Place<QLabel>(parent, name, left, top, width, kLabelHeight, bold);
  label->setText(text);
  // A label built with a fixed text shrinks to the width of that text. An empty label keeps the
  // given width for text that is set later.
  if (!text.isEmpty()) label->resize(label->sizeHint().width(), kLabelHeight);  // fixed texts
  return label;
}

QProgressBar* PlaceBar(QWidget* parent, const char* name, int left, int top, int width,
                       int height) {
  auto* bar = Place<QProgressBar>(parent, name, left, top, width, height);
  // A 0 to 100 range lets the engines' percent values be passed straight to setValue.
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

void SetFittedText(QLabel& label, const QString& text) {
  // ElideMiddle keeps both ends of the text. The tooltip is cleared when the text fits, so a
  // tooltip left by an earlier, longer text does not linger.
  const QString shown = label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.width());
  label.setText(shown);
  label.setToolTip(shown == text ? QString() : text);
}

void TRunPanel::BuildRunPanel(QDialog& window, int client_width, int client_height) {
  window_ = &window;
  client_width_ = client_width;
  // The frame takes whatever kHeightWithDetails leaves beyond the client height. For example, a
  // client height of 300 gives a frame of 28, and ToggleDetails(false) then sets 183 - 28 = 155.
  frame_height_ = kHeightWithDetails - client_height;

  GroupBox1 = Place<QGroupBox>(&window, "GroupBox1", 4, 4, 421, 53, true);
  GroupBox1->setTitle(QCoreApplication::translate("TRunPanel", "Informação"));
  BTitle = PlaceText(GroupBox1, "BTitle", QString(), 8, 16, 405, true);
  BAuthor = PlaceText(GroupBox1, "BAuthor", QString(), 8, 32, 405);

  GroupProg = Place<QGroupBox>(&window, "GroupProg", 4, 60, 421, 61, true);
  GroupProg->setTitle(QCoreApplication::translate("TRunPanel", "Progresso"));
  PTotal = PlaceBar(GroupProg, "PTotal", 52, 16, 361, 17);
  // Only PTotal shows text; "%p%" is Qt's placeholder for the current percentage.
  PTotal->setTextVisible(true);
  PTotal->setFormat(QStringLiteral("%p%"));
  Label1 = PlaceText(GroupProg, "Label1", QCoreApplication::translate("TRunPanel", "Secção"), 52,
                     40, 40);
  LSecc = PlaceText(GroupProg, "LSecc", QString(), 92, 40, 100, true);
  // Wide enough for the longest stage ("Actualização da Informação", "Reconstruindo dados").
  ProgDesc = PlaceText(GroupProg, "ProgDesc", QString(), 195, 40, 218);
  ProgDesc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  KeepClearOf(Label1, LSecc);

  // The group starts at 156, below the button row (DetButton sits at 128 and is 25 tall).
  // ToggleDetails hides it and shortens the window past it.
  GroupBox3 = Place<QGroupBox>(&window, "GroupBox3", 4, 156, 421, 141, true);
  GroupBox3->setTitle(QCoreApplication::translate("TRunPanel", "Detalhes"));
  Label2 = PlaceText(GroupBox3, "Label2", QCoreApplication::translate("TRunPanel", "Secções"), 8,
                     16, 120);
  SecList = Place<QListWidget>(GroupBox3, "SecList", 8, 32, 405, 84);
  SetupSectionList(*SecList);
  Label3 = PlaceText(GroupBox3, "Label3",
                     QCoreApplication::translate("TRunPanel", "Ficheiro actual"), 8, 120, 76);
  Actfile = PlaceText(GroupBox3, "Actfile", QString(), 84, 120, 189, true);
  KeepClearOf(Label3, Actfile);
  ActProg = PlaceBar(GroupBox3, "ActProg", 280, 120, 134, 13);
}

void TRunPanel::ClearRun() {
  ProgDesc->clear();
  ProgDesc->setToolTip(QString());
  // An empty name also clears Actfile's tooltip through SetFittedText.
  ShowCurrentFile(std::string());
  ActProg->setValue(0);
  PTotal->setValue(0);
  PTotal->setFormat(QStringLiteral("%p%"));  // no summary of an earlier run
  PTotal->setToolTip(QString());
  LSecc->clear();
}

void TRunPanel::ShowStage(const std::string& text) { SetFittedText(*ProgDesc, ToQt(text)); }

void TRunPanel::ShowRateText(const std::string& text) {
  // An empty text gives "%p%" alone. "1.2 MB/s" gives "%p%  –  1.2 MB/s". The tooltip is cleared
  // so that a summary's tooltip does not stay on a bar that is running again.
  PTotal->setFormat(text.empty() ? QStringLiteral("%p%")
                                 : QStringLiteral("%p%  \u2013  ") + ToQt(text));
  PTotal->setToolTip(QString());
}

void TRunPanel::ShowRunSummary(const std::string& text) {
  const QString whole = ToQt(text);
  // The bar has one line: a second line of the summary follows the first after a dash.
  QString line = whole;
  line.replace(QLatin1Char('\n'), QStringLiteral("  \u2013  "));
  // The summary is fitted to 12 pixels less than the bar's width.
  PTotal->setFormat(FittedSummary(PTotal->fontMetrics(), line, PTotal->width() - 12));
  PTotal->setToolTip(WrappedTip(whole));
}

QString FittedSummary(const QFontMetrics& metrics, const QString& line, int width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  // The path starts at the first ", /" in the line; a line without one is only cut at its end.
  const qsizetype path = line.indexOf(QStringLiteral(", /"));
  if (path >= 0) {
    // The volume's name stays whole too: its folders give up their middle.
    const QString counts = line.left(path + 2);
    const QString where = line.mid(path + 2);
    const QString name = where.mid(where.lastIndexOf('/'));
    const int room = width - metrics.horizontalAdvance(counts) - metrics.horizontalAdvance(name);
    // Unless the room between counts and name can hold at least "/…", the path is dropped in
    // favour of the end cut below.
    if (room >= metrics.horizontalAdvance(QStringLiteral("/\u2026"))) {
      const QString folders = where.left(where.size() - name.size());
      return counts + metrics.elidedText(folders, Qt::ElideMiddle, room) + name;
    }
  }
  // The counts come first: what is cut is the end.
  return metrics.elidedText(line, Qt::ElideRight, width);
}

QString WrappedTip(const QString& text) {
  // Rich text is wrapped by the tooltip; its lines and spaces stay as they are.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

void TRunPanel::ShowCurrentFile(const std::string& name) {
  SetFittedText(*Actfile, ToQt(ShownText(name)));
}

void TRunPanel::ShowFileProgress(int32_t percent) { ActProg->setValue(percent); }

void TRunPanel::ShowTotalProgress(int32_t percent) { PTotal->setValue(percent); }

void TRunPanel::ShowSectionCounter(int32_t i, int32_t n) {
  LSecc->setText(QCoreApplication::translate("TRunPanel", "%1 de %2")
                     .arg(ToQt(IntToText(i)), ToQt(IntToText(n))));
}

void TRunPanel::ShowSectionState(int32_t i, int32_t state) {
  // Engines number sections from 1 and the list from 0. An i with no matching item reads "" and
  // the write is ignored, so the list is unchanged.
  SetSectionRow(*SecList, i - 1, RowWithState(SectionRow(*SecList, i - 1), state));
  RedrawRows();
}

void TRunPanel::ShowSectionDone(int32_t i, int32_t count) {
  SetSectionRow(*SecList, i - 1, RowWithDone(SectionRow(*SecList, i - 1), count));
  RedrawRows();
}

QPushButton* TRunPanel::PlaceDetailsButton(QDialog& window, int left) {
  auto* button = Place<QPushButton>(&window, "DetButton", left, 128, 77, 25);
  button->setText(QCoreApplication::translate("TRunPanel", "&Detalhes"));
  button->setCheckable(true);
  // The button starts pressed, matching details_, which starts true.
  button->setChecked(true);
  // This keeps the toggle from becoming the dialog's default button, so Enter does not flip it.
  button->setAutoDefault(false);
  return button;
}

void TRunPanel::ShowSectionRows(const TMyBackup& backup) {
  SecList->clear();
  for (int32_t i = 0; i < backup.SectionCount(); ++i) {
    const TBackupSection* section = backup.Section(i);
    AddSectionRow(*SecList, NewSectionRow(section->FileCount, section->Path));
  }
  // The counter is reset to the first section each time the rows are rebuilt.
  ShowSectionCounter(1, backup.SectionCount());
}

bool TRunPanel::ConfirmCancelRun() {
  return TMessageBox::Show(window_, TBoxKind::Confirmation,
                           QCoreApplication::translate("TRunPanel", "Quer mesmo cancelar ?"),
                           {QMessageBox::Yes, QMessageBox::No}) == QMessageBox::Yes;
}

bool TRunPanel::ConfirmInterruptRun() {
  return TMessageBox::Show(window_, TBoxKind::Confirmation,
                           QCoreApplication::translate("TRunPanel", "Quer mesmo interromper ?"),
                           {QMessageBox::Yes, QMessageBox::No}) == QMessageBox::Yes;
}

void TRunPanel::ToggleDetails(bool down) {
  details_ = down;
  // The stored frame height is taken from the framed height so that setFixedSize gets a client
  // height.
  const int height = (down ? kHeightWithDetails : kHeightWithoutDetails) - frame_height_;
  window_->setFixedSize(client_width_, height);
  GroupBox3->setVisible(down);
}

void TRunPanel::RedrawRows() {
  // repaint draws at once instead of scheduling an update, so rows change even while a run only
  // processes events between files. It is skipped when the details are up or the list is not
  // visible.
  if (details_ && SecList->isVisible()) SecList->viewport()->repaint();
}

}  // namespace salvor
