#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTELLARO_SANITIZE=ON -DTELLARO_WERROR=ON
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)"
