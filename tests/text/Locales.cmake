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
