# Window helpers of the manager folder that the windows share: Qt's Portuguese translations.
target_sources(salvor_windows PRIVATE Translations.cpp)
salvor_add_qtest(Translations_test Translations_test.cpp)
# The windows of this folder and of widgets/ in English (with the catalogue built in).
if(TARGET salvor_catalogue)
  salvor_add_window_test(EnglishTexts_test EnglishTexts_test.cpp)
endif()
