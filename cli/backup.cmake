# The terminal view of salvor-cli backup.
target_sources(salvor-cli PRIVATE
  TTerminalBackupView.cpp
)
