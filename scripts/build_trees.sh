# build_trees.sh: sourced by the scripts that build Plaitwork.  Each script
# has a build tree of its own with its own settings, so no script
# reconfigures another's tree and nothing is rebuilt for switching:
#
#   tree          used by                 settings
#   build/        run.sh, screenshot.sh   the program and its data files
#   build-test/   test.sh                 everything with the tests; warnings
#                                         are errors (PLAITWORK_WERROR)
#   build-asan/   test.sh                 the non-GUI code and its tests with
#                                         AddressSanitizer and UBSan
#   build-tsan/   test.sh                 the non-GUI code and its tests with
#                                         ThreadSanitizer (the CLI's writer thread)
#   build-portable/ test.sh               the non-GUI code and its tests with the
#                                         portable line-end scanner only
#   build-bench/  bench/run.sh            plaitwork-cli in Release (set there)
#
# The caller sets $root to the repository.  build_tree TREE configures and
# builds one of them (not build-bench) with its settings, and fails if either step
# does; with $build_targets set (for example "--target plaitwork"), only
# those targets are built.

build_tree() {
    case "$1" in
        build)
            set -- "$1" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=OFF ;;
        build-test)
            set -- "$1" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=ON -DPLAITWORK_WERROR=ON ;;
        build-asan)
            set -- "$1" -DPLAITWORK_BUILD_GUI=OFF -DPLAITWORK_BUILD_TESTS=ON -DPLAITWORK_SANITIZE=ON \
                -DPLAITWORK_WERROR=ON ;;
        build-tsan)
            set -- "$1" -DPLAITWORK_BUILD_GUI=OFF -DPLAITWORK_BUILD_TESTS=ON -DPLAITWORK_SANITIZE=thread \
                -DPLAITWORK_WERROR=ON ;;
        build-portable)
            set -- "$1" -DPLAITWORK_BUILD_GUI=OFF -DPLAITWORK_BUILD_TESTS=ON \
                -DPLAITWORK_PORTABLE_SCANNER=ON -DPLAITWORK_WERROR=ON ;;
        *)
            echo "build_trees.sh: unknown build tree '$1'" >&2
            return 2 ;;
    esac
    tree=$1
    shift
    cmake -S "$root" -B "$root/$tree" "$@" &&
        cmake --build "$root/$tree" -j "$(nproc)" ${build_targets:-}
}
