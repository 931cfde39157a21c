# The unit tables built for the system cross-built for (Windows), run there
# or under wine by tools/windows/test.sh. googletest is built from Debian's
# sources, as the web build does.
set(gtest_dir /usr/src/googletest/googletest)
add_library(cross_gtest STATIC ${gtest_dir}/src/gtest-all.cc ${gtest_dir}/src/gtest_main.cc)
target_include_directories(cross_gtest PUBLIC ${gtest_dir}/include PRIVATE ${gtest_dir})
file(GLOB_RECURSE cross_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unit/*.cpp)
list(FILTER cross_sources EXCLUDE REGEX "${BERESTA_CROSS_SKIP}")
add_executable(beresta_tests ${cross_sources})
target_link_libraries(beresta_tests PRIVATE beresta_cli_lib cross_gtest)
target_link_options(beresta_tests PRIVATE -static -Wl,--stack,8388608)
target_include_directories(beresta_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/unit)
target_compile_definitions(beresta_tests PRIVATE
  BERESTA_CLI="$<TARGET_FILE:beresta-cli>"
  BERESTA_QUESTS_DIR="${CMAKE_CURRENT_LIST_DIR}/quests"
  BERESTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
