# Shared build settings: compiler cache, unity batches, linker, warnings,
# sanitizers and the helper that turns source folders into one layer's list.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Unity batches: most of a file's compile time is parsing the Qt and standard
# headers, so several sources share one translation unit. The batch size keeps
# a one-file change cheap to rebuild while a clean build parses the headers a
# few dozen times instead of once per file.
option(MELVANE_UNITY "Compile sources in unity batches" ON)
set(MELVANE_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch (0: one batch per target)")
if(MELVANE_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${MELVANE_UNITY_BATCH_SIZE})
endif()

# Batches cut from a target's sorted list move every file after a new one
# into another batch, so that one added file recompiles the rest of the
# target and the compiler cache misses them all. Instead each file joins a
# group fixed by a hash of its path in the target: a new file changes only
# its own group. A target has the fewest groups, a power of two, that hold
# it at the batch size on average; their count (and so most groups) changes
# only when the target doubles. A batch size of 0 keeps one batch per target
# (the clash check of scripts/check-unity.sh).
function(melvane_stable_unity_groups_of target)
    if(MELVANE_UNITY_BATCH_SIZE EQUAL 0)
        return()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(sources ${target} SOURCES)
    if(NOT unity OR NOT sources)
        return()
    endif()
    list(LENGTH sources count)
    set(groups 1)
    set(held ${MELVANE_UNITY_BATCH_SIZE})
    while(groups LESS 4096 AND count GREATER held)
        math(EXPR groups "${groups} * 2")
        math(EXPR held "${groups} * ${MELVANE_UNITY_BATCH_SIZE}")
    endwhile()
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${target_dir})
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${path})
        string(MD5 hash ${name})
        string(SUBSTRING ${hash} 0 3 hash)
        math(EXPR group "0x${hash} % ${groups}")
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${group})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Called once every target exists: the groups of all targets below `dir`.
function(melvane_stable_unity_groups dir)
    if(NOT MELVANE_UNITY)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            melvane_stable_unity_groups_of(${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        melvane_stable_unity_groups(${subdir})
    endforeach()
endfunction()

# lld links the sanitizer builds several times faster than the default linker.
find_program(MELVANE_LLD ld.lld)
if(MELVANE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# The class library keeps its model's overloads: a derived window's Create
# hides the base's on purpose, as callers of each class expect.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-overloaded-virtual)

if(MELVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build: every source carries the fuzzer's coverage counters beside
# the sanitizers; only the fuzz targets link the fuzzer's own main.
if(MELVANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Sources of a layer are the .cpp files of the given folders (not recursive),
# so that adding a file does not mean editing the build.
function(melvane_collect_sources out_var)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND files ${found})
    endforeach()
    set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# For code that walks whole pages pixel by pixel: unoptimised under the
# sanitizers its tests would take minutes, so the sanitizer build optimises it
# lightly. The checks stay on.
function(melvane_optimise_under_sanitizers target)
    if(MELVANE_SANITIZE)
        target_compile_options(${target} PRIVATE -O1)
    endif()
endfunction()

# The same for single sources of a target whose other files need no speed:
# each such file becomes its own translation unit, so that the optimiser's
# cost stays with the few files whose tests need it.
function(melvane_optimise_sources_under_sanitizers)
    if(MELVANE_SANITIZE)
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O1 SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# The seconds a long test entry takes on two cores. A clean build has no
# timings of earlier runs, so ctest starts the entries in the order they
# were added; the longest must start first, or the run ends on one of them
# running alone.
function(melvane_test_cost test seconds)
    # A sharded executable's entries each take their share.
    if(TARGET ${test})
        get_property(entries TARGET ${test} PROPERTY MELVANE_TEST_ENTRIES)
    endif()
    if(entries)
        list(LENGTH entries count)
        math(EXPR seconds "${seconds} / ${count}")
        set_tests_properties(${entries} PROPERTIES COST ${seconds})
    else()
        set_tests_properties(${test} PROPERTIES COST ${seconds})
    endif()
endfunction()
