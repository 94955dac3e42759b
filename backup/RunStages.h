// The stages and group titles a backup run shows (TBackupView::SetStage and SetGroupText): the
// engine gives them in the chosen language, and a view that acts on a stage (the terminal prints
// the last one, the window tells a cancelled run apart) compares the text it is given with
// ShownStage of the same constant, so that it works in every language.
#pragma once

#include <string>

#include "routines/Translate.h"

namespace salvor {

inline constexpr const char* kStageBuildingList = TrNoop("RunStages", "Construindo lista...");
inline constexpr const char* kStageWorking = TrNoop("RunStages", "Operação em curso...");
inline constexpr const char* kStagePreparingCompression =
    TrNoop("RunStages", "Preparando a compressão");
inline constexpr const char* kStageCompressing = TrNoop("RunStages", "Comprimindo");
inline constexpr const char* kStageCopying = TrNoop("RunStages", "Copiando");
inline constexpr const char* kStageVolumes = TrNoop("RunStages", "Geração de Volumes...");
inline constexpr const char* kStageUpdating = TrNoop("RunStages", "Actualização da Informação");
inline constexpr const char* kStageRecovery = TrNoop("RunStages", "Dados de Recuperação...");
inline constexpr const char* kStageFinishing = TrNoop("RunStages", "Finalizando");
inline constexpr const char* kStageDone = TrNoop("RunStages", "Terminado");
inline constexpr const char* kStageCancelled = TrNoop("RunStages", "Cancelado");
inline constexpr const char* kStageFailed = TrNoop("RunStages", "Erro!");
inline constexpr const char* kGroupRunning = TrNoop("RunStages", "Executando seguranças");
inline constexpr const char* kGroupIdle = TrNoop("RunStages", "Inactivo...");

// The stage or group title as shown, in the chosen language.
inline std::string ShownStage(const char* stage) { return Tr("RunStages", stage); }

}  // namespace salvor
