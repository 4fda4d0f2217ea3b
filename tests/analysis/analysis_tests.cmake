# The values of one test and the comparison of tests, from hand-made tests.
myodex_add_test(analysis_values_tests SOURCES
  AnalysisValuesTest.cpp
  ComparisonTest.cpp
)
