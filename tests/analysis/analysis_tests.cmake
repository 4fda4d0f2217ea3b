# The values of one test and the comparison of tests, from hand-made tests.
myodex_add_test(analysis_values_tests SOURCES
  AnalysisValuesTest.cpp
  ComparisonTest.cpp
  ChartStyleTest.cpp
  TrialCheckTest.cpp
  RealChangeTest.cpp
  MethodTextTest.cpp
)

# The analysis and comparison windows on a small database, off screen.
myodex_add_test(analysis_window_tests WIDGETS SOURCES AnalysisWindowTest.cpp)
# The comparison window's series per movement and its marks of real change.
myodex_add_test(comparison_window_tests WIDGETS SOURCES ComparisonWindowTest.cpp)

# The analysis and compare commands of the main window, on a database of their own.
myodex_add_test(analysis_commands_tests WIDGETS SOURCES AnalysisCommandsTest.cpp)
