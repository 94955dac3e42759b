# Window helpers of the manager folder that the windows share: Qt's Portuguese translations.
target_sources(salvor_windows PRIVATE Translations.cpp)
salvor_add_qtest(Translations_test Translations_test.cpp)
