// The definition model, its file and the file selection.
#pragma once

#include "definitions/MessageSink.h"
#include "definitions/TBackupSection.h"
#include "definitions/TFileItem.h"
#include "definitions/TMyBackup.h"
#include "definitions/TSecDefinitionList.h"
