# Shared build settings and helpers for every target of the project.

# Warnings and sanitizers apply to the project's own targets only; a warning stops the build.
add_library(qv_build_options INTERFACE)
target_compile_options(qv_build_options INTERFACE -Wall -Wextra -Wshadow -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
target_compile_definitions(qv_build_options INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
# Float-to-integer overflow and float division by zero lie outside the undefined group; every
# finding stops the run.
set(QV_UB_CHECKS undefined,float-cast-overflow,float-divide-by-zero)
if(SELLEVON_SANITIZE)
    target_compile_options(qv_build_options INTERFACE -fsanitize=address,${QV_UB_CHECKS} -fno-omit-frame-pointer -fno-sanitize-recover=${QV_UB_CHECKS})
    target_link_options(qv_build_options INTERFACE -fsanitize=address,${QV_UB_CHECKS})
endif()
if(SELLEVON_TSAN)
    if(SELLEVON_SANITIZE OR SELLEVON_LIBFUZZER)
        message(FATAL_ERROR "ThreadSanitizer does not combine with AddressSanitizer: build it in a folder of its own")
    endif()
    target_compile_options(qv_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qv_build_options INTERFACE -fsanitize=thread)
endif()
if(SELLEVON_LIBFUZZER)
    target_compile_options(qv_build_options INTERFACE -fsanitize=fuzzer-no-link,address,${QV_UB_CHECKS} -fno-omit-frame-pointer -fno-sanitize-recover=${QV_UB_CHECKS})
    target_link_options(qv_build_options INTERFACE -fsanitize=address,${QV_UB_CHECKS})
endif()

# Qt headers every layer includes; precompiled once per test program and per large layer.
set(QV_PCH_HEADERS
    <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QByteArray>
    <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QObject> <memory> <optional> <vector>)

# Sources per unity batch: larger batches save more but rebuild more after an edit. Batches are
# cut from the sorted file list, so any two sources of a library may meet in one: file-local
# names (unnamed namespaces, statics) must be unique across the whole library, and a helper two
# sources need lives once in a header. Configuring with -DQV_UNITY_BATCH=0 (one batch per
# library) shows every clash at once.
set(QV_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: one batch per target)")

# qv_add_layer(NAME [FOLDERS dirs...] [KEEP dirs...] [LINKS libs...]): one static library per
# layer from the sources of the calling folder and its subfolders, usable as qv::NAME. FOLDERS
# limits the sources to those subfolders; KEEP names subfolders of another library's folder that
# still belong to this layer (io/output/sheets in qv::io beside the output library).
function(qv_add_layer name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;KEEP;LINKS" ${ARGN})
    if(ARG_FOLDERS)
        set(sources "")
        foreach(folder IN LISTS ARG_FOLDERS)
            file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
            list(APPEND sources ${folder_sources})
        endforeach()
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    # A subfolder with a CMakeLists.txt of its own is a library of its own.
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(own_list IN LISTS own_lists)
        get_filename_component(own_dir ${own_list} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${own_dir}/")
    endforeach()
    foreach(keep IN LISTS ARG_KEEP)
        file(GLOB_RECURSE kept CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${keep}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${keep}/*.h)
        list(APPEND sources ${kept})
    endforeach()
    add_library(qv_${name} STATIC ${sources})
    add_library(qv::${name} ALIAS qv_${name})
    target_include_directories(qv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(qv_${name} PUBLIC ${ARG_LINKS} PRIVATE qv_build_options)
    # The precompiled header pays only where several unity batches share it.
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH cpp_sources cpp_count)
    math(EXPR pch_threshold "2 * ${QV_UNITY_BATCH}")
    if(cpp_count GREATER pch_threshold)
        target_precompile_headers(qv_${name} PRIVATE ${QV_PCH_HEADERS})
    endif()
    # Sources compiled together share the instantiation and code generation of the inline
    # templates they all use, which is most of a source's compile time.
    set_target_properties(qv_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
endfunction()

# qv_add_test(NAME LINKS libs...): one GoogleTest program from the sources of the
# calling folder (and its fixtures), every test case registered with ctest when the tests run.
function(qv_add_test name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE ${ARG_LINKS} qv_test_main qv_test_flags)
    # Every test program compiles with the same flags, so one precompiled header serves them all.
    target_precompile_headers(test_${name} REUSE_FROM qv_test_main)
    # Test files compile in unity batches like the layers: most of a test file's cost is the
    # headers and templates it shares with its neighbours. GoogleTest's test names are global per
    # program anyway; the helpers and constants in a test file's unnamed namespace must then be
    # unique across its program too (one that two files need goes into a support header).
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    gtest_discover_tests(test_${name}
        TEST_PREFIX "${name}."
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qv_add_bench(NAME SOURCES... LINKS libs...): one Google Benchmark program.
function(qv_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LINKS} benchmark::benchmark_main qv_build_options)
    # Benchmarks build their inputs with the tests' small header-only helpers.
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endfunction()

# qv_add_fuzz(NAME SOURCES... LINKS libs...): a libFuzzer target. Under the normal
# compiler it becomes a standalone driver that replays fuzz/NAME/corpus as a test.
function(qv_add_fuzz name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS} qv_build_options)
    if(SELLEVON_LIBFUZZER)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        # The replay driver is compiled once and shared by every target.
        if(NOT TARGET qv_fuzz_driver)
            add_library(qv_fuzz_driver STATIC ${PROJECT_SOURCE_DIR}/fuzz/standalone_driver.cpp)
            target_link_libraries(qv_fuzz_driver PUBLIC Qt6::Core PRIVATE qv_build_options)
        endif()
        target_link_libraries(fuzz_${name} PRIVATE qv_fuzz_driver)
        if(SELLEVON_BUILD_TESTS)
            add_test(NAME fuzz.${name}.corpus
                COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}/corpus)
            set_tests_properties(fuzz.${name}.corpus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endif()
endfunction()
