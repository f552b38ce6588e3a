# The default interface language under other system locales: Wine takes the system locale
# from LC_ALL when a process starts, so each locale is a test run of its own.
set(norq_locale_codes
  ko_KR.UTF-8 4
  tr_TR.UTF-8 6
  es_MX.UTF-8 5
  es_ES.UTF-8 5
  pt_BR.UTF-8 0
  zh_CN.UTF-8 0
  zh_TW.UTF-8 0
  de_DE.UTF-8 3
  C.UTF-8     3)
while(norq_locale_codes)
  list(POP_FRONT norq_locale_codes locale code)
  add_test(NAME SystemLocale.${locale} COMMAND test_text --gtest_filter=SystemLocale.*)
  set_tests_properties(SystemLocale.${locale} PROPERTIES TIMEOUT 120
                       ENVIRONMENT "LC_ALL=${locale};NORQ_EXPECTED_LANGUAGE_CODE=${code}")
endwhile()

# Every text readable and whole under other system locales: the faces the font mapper gives the
# program's fonts, and the font links it follows, depend on the system's locale.
foreach(locale en_US.UTF-8 pt_BR.UTF-8 es_ES.UTF-8 tr_TR.UTF-8 ko_KR.UTF-8)
  add_test(NAME DisplayLocale.${locale} COMMAND test_display)
  set_tests_properties(DisplayLocale.${locale} PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=${locale}")
endforeach()
