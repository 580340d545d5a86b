#!/usr/bin/env bash
# Builds the program folder (Release), creates the demo databases when Data/ has none yet,
# and starts Tellaro.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELLARO_BUILD_TESTS=OFF -DTELLARO_BUILD_BENCH=OFF
cmake --build build --target tellaro tellaro-dbtool
if [ ! -f build/Tellaro/Data/DBTellaro.db ]; then
  build/bin/tellaro-dbtool --demo build/Tellaro
fi
exec build/Tellaro/tellaro "$@"
