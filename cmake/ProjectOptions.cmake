# A compiler cache, where the machine has one, makes rebuilds after a branch switch cheap.
find_program(ERP_CCACHE ccache)
if(ERP_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${ERP_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ERP_CCACHE})
endif()

# Warnings are errors for our own code; third-party headers come in as system includes.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)
# GCC 12 reports -Wrestrict inside libstdc++'s own string code at -O2 and above (GCC bug
# 105329), on ordinary string concatenation; it is not a finding in our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict)
endif()
# Screens describe their columns with designated initializers that name only what differs
# from the defaults; every member has a default, so an omitted one is intended.
add_compile_options(-Wno-missing-field-initializers)

# Relative relocations packed (DT_RELR): the sanitized library carried 1.6 million of them, each
# an entry the dynamic linker applies at load and dpkg-shlibdeps reads one by one.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ERP_LINKER_PACKS_RELOCATIONS)
if(ERP_LINKER_PACKS_RELOCATIONS)
    add_link_options(LINKER:-z,pack-relative-relocs)
endif()

if(ERP_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# erp_add_library(name [SHARED] SOURCES ... DEPS ...): a subsystem library whose headers are
# included as "folder/file.h" from the repository root. Static by default; SHARED is for the
# runtime that the host process and the loaded library must share (one engine, one set of
# process-wide settings), and exports all its symbols.
function(erp_add_library name)
    cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS" ${ARGN})
    if(ARG_SHARED)
        add_library(${name} SHARED ${ARG_SOURCES})
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default
                                                 VISIBILITY_INLINES_HIDDEN OFF)
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# erp_add_test(name [POSTGRES] [PREFIX P] SOURCES ... DEPS ...): a GoogleTest executable
# registered with CTest, its test names starting with P when given. POSTGRES tests run against the test run's private PostgreSQL server (tests/postgres),
# which CTest starts before the first of them and stops after the last, also when one fails;
# they take turns, since they share its databases.
function(erp_add_test name)
    cmake_parse_arguments(ARG "POSTGRES" "PREFIX" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_POSTGRES)
        target_link_libraries(${name} PRIVATE postgres_test_server)
        list(APPEND properties FIXTURES_REQUIRED postgres RESOURCE_LOCK postgres)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${ARG_PREFIX}"
                         PROPERTIES ${properties})
endfunction()

# erp_add_fuzz_test(name): the libFuzzer target `name` that the folder's fuzz/ subfolder builds,
# in a build of its own by clang (GCC has no libFuzzer), registered with CTest to run over a
# fixed number of inputs from a fixed seed, starting from the seeds in fuzz/corpus. By hand it
# runs as long as one likes:
#   build/.../NAME/NAME -max_len=4096 WORK_DIR FOLDER/fuzz/corpus
function(erp_add_fuzz_test name)
    find_program(ERP_CLANGXX NAMES clang++ clang++-14 REQUIRED)
    include(ExternalProject)
    set(fuzz_build ${CMAKE_CURRENT_BINARY_DIR}/${name})
    ExternalProject_Add(${name}_build
        SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
        BINARY_DIR ${fuzz_build}
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ERP_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
                   -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        BUILD_ALWAYS ON
        INSTALL_COMMAND "")
    set(fuzz_work ${CMAKE_CURRENT_BINARY_DIR}/${name}_work)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                     ${fuzz_build}/${name} -runs=30000 -seed=1 -max_len=4096
                     -print_final_stats=1 ${fuzz_work} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_work)
    add_test(NAME ${name}_work_dir COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_work})
    set_tests_properties(${name}_work_dir PROPERTIES FIXTURES_SETUP ${name}_work)
endfunction()
