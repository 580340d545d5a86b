#!/usr/bin/env bash
# Builds the program folder (Release), creates the demo databases when Data/ holds none of them yet,
# and starts Tellaro. Where only some are missing, the program starts and names them with the command
# that creates them, so a restaurant's own data are never mixed with the demo's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTELLARO_BUILD_TESTS=OFF -DTELLARO_BUILD_BENCH=OFF
cmake --build build --target tellaro tellaro-dbtool
data=build/Tellaro/Data
found=0
for db in DBTellaro DBTellaroPhone DB_PRINT_Tlro DBOnlineShop; do
  [ ! -e "$data/$db.db" ] || found=1
done
if [ "$found" -eq 0 ]; then
  build/bin/tellaro-dbtool --demo build/Tellaro
fi
exec build/Tellaro/tellaro "$@"
