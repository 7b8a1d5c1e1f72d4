#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the sanitizer build
# (address and undefined behaviour), the optimised Release build, the golden replays built with
# clang, a short run of each fuzz target, and a window check under Xvfb. Every build treats
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# A throwaway PostgreSQL cluster for the game server's shared-books tests, on a Unix socket in a
# temporary folder, stopped on exit. PostgreSQL refuses root, so root's CI runs it as postgres.
pg() { if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi; }
pg_bin=$(pg_config --bindir)
pg_dir=$(mktemp -d)
[ "$(id -u)" -eq 0 ] && chown postgres "$pg_dir"
pg "'$pg_bin/initdb' -D '$pg_dir/db' -A trust -U ah >'$pg_dir/initdb.log' 2>&1 && \
  '$pg_bin/pg_ctl' -D '$pg_dir/db' -o \"-k '$pg_dir' -c listen_addresses='' -c max_connections=300\" \
  -l '$pg_dir/log' -w start >/dev/null"
trap "pg \"'$pg_bin/pg_ctl' -D '$pg_dir/db' -m fast stop\" >/dev/null 2>&1; rm -rf '$pg_dir'" EXIT
export ARCADEHUB_TEST_POSTGRES="postgresql://ah@/postgres?host=$pg_dir"

echo "== layers"
tools/check-includes.sh

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCADEHUB_WERROR=ON >/dev/null
ninja -C build
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARCADEHUB_SANITIZE=ON -DARCADEHUB_BENCH=OFF \
  -DARCADEHUB_WERROR=ON >/dev/null
ninja -C build-asan
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

echo "== release build"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARCADEHUB_BENCH=OFF \
  -DARCADEHUB_WERROR=ON >/dev/null
ninja -C build-release
echo "== tests of the release build"
ctest --test-dir build-release --output-on-failure -j "$jobs" --timeout 300

echo "== golden replays built with clang"
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DARCADEHUB_BENCH=OFF -DARCADEHUB_WERROR=ON >/dev/null
ninja -C build-clang test_app
build-clang/tests/test_app --gtest_filter='GoldenReplay.*'

if ls tests/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DARCADEHUB_FUZZ=ON -DARCADEHUB_TESTS=ON -DARCADEHUB_BENCH=OFF -DARCADEHUB_WERROR=ON >/dev/null
  targets=$(cd tests/fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
  ninja -C build-fuzz $targets
  for t in $targets; do
    echo "-- $t"
    mkdir -p build-fuzz/corpus/$t
    build-fuzz/tests/$t -runs=20000 -max_len=4096 -seed=1 build-fuzz/corpus/$t 2>&1 | tail -n 2
  done
fi

echo "== window check under Xvfb"
tools/window-check.sh build/arcadehub
echo "== all tests passed"
