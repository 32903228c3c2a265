# build_trees.sh: sourced by the scripts that build Plaitwork.  Each script
# has a build tree of its own with its own settings, so no script
# reconfigures another's tree and nothing is rebuilt for switching:
#
#   tree          used by                 settings
#   build/        run.sh, screenshot.sh   the program and its data files
#   build-test/   test.sh                 everything with the tests, the
#                                         benchmarks and the manual pages;
#                                         warnings are errors (PLAITWORK_WERROR)
#   build-asan/   test.sh                 the non-GUI code and its tests with
#                                         AddressSanitizer and UBSan
#   build-tsan/   test.sh                 the merge and command-line tests with
#                                         ThreadSanitizer (the CLI's writer thread)
#   build-portable/ test.sh               the merge tests with the portable
#                                         line-end scanner only
#   build-bench/  bench/run.sh            plaitwork-cli in Release (set there)
#
# Each tree builds only what its script runs: the benchmarks and the
# manual pages once, in build-test/.  ccache is used when it is installed
# (CMakeLists.txt), so a tree built again from scratch takes seconds.
#
# The caller sets $root to the repository.  build_tree TREE configures and
# builds one of them (not build-bench) with its settings, and fails if either step
# does; with $build_targets set (for example "--target plaitwork"), only
# those targets are built.

build_tree() {
    # The test trees keep line tables only (-g1): enough for a backtrace or a
    # sanitizer's report to name files and lines, and a third less to
    # compile than full debug information.  The sanitizer trees also
    # optimize less (-O1, as the sanitizers' documents advise), which
    # compiles faster still.
    tested="-O2 -g1 -DNDEBUG"
    sanitized="-O1 -g1 -DNDEBUG"
    # The sanitizer and scanner trees: no benchmarks, no manual pages.
    lean="-DPLAITWORK_BUILD_GUI=OFF -DPLAITWORK_BUILD_TESTS=ON -DPLAITWORK_BUILD_BENCH=OFF
        -DPLAITWORK_BUILD_MAN=OFF -DPLAITWORK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"
    targets=${build_targets:-}
    case "$1" in
        build)
            set -- "$1" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=OFF ;;
        build-test)
            set -- "$1" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=ON -DPLAITWORK_WERROR=ON \
                -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$tested" ;;
        build-asan)
            # shellcheck disable=SC2086
            set -- "$1" $lean -DPLAITWORK_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitized" ;;
        build-tsan)
            # shellcheck disable=SC2086
            set -- "$1" $lean -DPLAITWORK_SANITIZE=thread \
                "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitized"
            targets=${targets:-"--target plaitwork_merge_tests plaitwork_cli_tests"} ;;
        build-portable)
            # shellcheck disable=SC2086
            set -- "$1" $lean -DPLAITWORK_PORTABLE_SCANNER=ON \
                "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$tested"
            targets=${targets:-"--target plaitwork_merge_tests"} ;;
        *)
            echo "build_trees.sh: unknown build tree '$1'" >&2
            return 2 ;;
    esac
    tree=$1
    shift
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$root/$tree" "$@" &&
        cmake --build "$root/$tree" -j "$(nproc)" $targets
}
