// The controls that the backup and the restore windows share, at the same places in both: the
// "Informação" group (BTitle, BAuthor), the "Progresso" group (PTotal, Label1, LSecc, ProgDesc),
// the "Detalhes" group (Label2, SecList, Label3, Actfile, ActProg) and the details toggle that
// grows or shrinks the window. Each window inherits the controls as its own members and builds
// its buttons around them.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <string>

class QDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace salvor {

class TMyBackup;

class TRunPanel {
 protected:
  // Window heights with the frame, as the details toggle sets them.
  static constexpr int kHeightWithDetails = 328;
  static constexpr int kHeightWithoutDetails = 183;

  // Builds the groups in window; client_height is the window's client height with the details
  // shown (the frame takes kHeightWithDetails - client_height).
  void BuildRunPanel(QDialog& window, int client_width, int client_height);

  // Clears what a previous run left: stage, current file, bars, section counter.
  void ClearRun();
  // The stage text, shortened in the middle when it does not fit (never cut at the left).
  void ShowStage(const std::string& text);
  void ShowCurrentFile(const std::string& name);
  void ShowFileProgress(int32_t percent);
  void ShowTotalProgress(int32_t percent);
  // The rate and time left beside the percentage on PTotal ("" shows the percentage alone).
  void ShowRateText(const std::string& text);
  // The summary of a completed run on PTotal (shortened to fit; whole in its tooltip).
  void ShowRunSummary(const std::string& text);
  void ShowSectionCounter(int32_t i, int32_t n);
  // Section i is 1-based; the list repaints at once while the details flag is set.
  void ShowSectionState(int32_t i, int32_t state);
  void ShowSectionDone(int32_t i, int32_t count);
  // The "&Detalhes" toggle (DetButton, pressed: the details shown) at left on the button row.
  QPushButton* PlaceDetailsButton(QDialog& window, int left);
  // A row per section of a backup (its file count and directory) and "1 de N" as the counter.
  void ShowSectionRows(const TMyBackup& backup);
  // "Quer mesmo cancelar ?" in a box over the window, Sim or Não; true for Sim.
  bool ConfirmCancelRun();
  // "Quer mesmo interromper ?" (the run button pressed during a run), Sim or Não; true for Sim.
  bool ConfirmInterruptRun();
  // Details flag = down; the window's height follows (the details group is outside the window
  // when up).
  void ToggleDetails(bool down);

  bool details_ = true;

  QGroupBox* GroupBox1 = nullptr;
  QLabel* BTitle = nullptr;
  QLabel* BAuthor = nullptr;
  QGroupBox* GroupProg = nullptr;
  QProgressBar* PTotal = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LSecc = nullptr;
  QLabel* ProgDesc = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* SecList = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Actfile = nullptr;
  QProgressBar* ActProg = nullptr;

 private:
  void RedrawRows();

  QDialog* window_ = nullptr;
  int client_width_ = 0;
  int frame_height_ = 0;
};

// Shows text in a fixed-width label, shortened with an ellipsis when it does not fit (the whole
// text stays in the tooltip).
void SetFittedText(QLabel& label, const QString& text);
// A run's one-line summary fitted to width: the counts and the volume's name stay whole and the
// folders of the path that ends it ("…, 0:02, /media/copias/CASA.ZPV") give up their middle; a
// summary without a path, or too narrow a room for them, is shortened at its end.
QString FittedSummary(const QFontMetrics& metrics, const QString& line, int width);
// A tooltip text that wraps at the screen's width instead of running off its edge.
QString WrappedTip(const QString& text);

}  // namespace salvor
