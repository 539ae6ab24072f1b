# The build configurations and the test environment, shared by run.sh,
# test.sh and measure-build.sh so that what is measured is what is run.

# Tests: sanitizers on, line tables only (enough for sanitizer stack traces).
MELVANE_TEST_CONFIG=(-G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
                     -DMELVANE_TESTS=ON -DMELVANE_SANITIZE=ON)
# The race check of the recognition threads, by hand into build/tsan:
# ThreadSanitizer, lightly optimised (unoptimised, a page takes minutes).
# It cannot share a process with AddressSanitizer, so MELVANE_SANITIZE stays off.
MELVANE_TSAN_CONFIG=(-G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
                     "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer"
                     -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DMELVANE_TESTS=ON -DMELVANE_SANITIZE=OFF)
MELVANE_RELEASE_CONFIG=(-G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release)

melvane_test_environment() {
    # A 64 MB quarantine instead of the default 256 MB: the window tests free
    # page-sized images all the time, and the larger quarantine made every one
    # a fresh mapping, so that a third of their time went to page faults.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=64}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}
