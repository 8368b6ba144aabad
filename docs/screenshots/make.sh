#!/bin/sh
# Remakes all the screenshots in this folder with the robot from a release build:
#   cmake --preset release && cmake --build --preset release && docs/screenshots/make.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build/release}
cd "$here"
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 screens.robot
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 intro.robot
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 puzzles.robot
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 --lang en comforts.robot
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 help.robot
"$build/bin/quadrello-robot" --data "$build/data" --seed 1 focus.robot
ls -1 "$here"/*.png
