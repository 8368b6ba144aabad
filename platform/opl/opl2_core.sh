#!/usr/bin/env sh
# The game's build of the Nuked OPL3 core, made from the fetched nukedopl.c: its sample loop
# runs only the first 18 slots and 9 channels, the OPL2 half of the chip. The game writes no
# register of the second bank (the chip's OPL3 mode stays off), so the other half stays in its
# reset state, where every slot gives 0 and adds nothing to the mix: the samples are the same,
# for about half the work. tests/sound/opl2_core_check.cpp compares the two sample for sample.
#   platform/opl/opl2_core.sh nukedopl.c OUT.c
set -eu
in=$1
out=$2
# Only inside OPL3_Generate: the two mixes, and the slot loops of the second bank made empty.
sed -e '/^void OPL3_Generate(opl3_chip \*chip, Bit16s \*buf)$/,/^void OPL3_GenerateResampled(/{
s/^    for (ii = 0; ii < 18; ii++)$/    for (ii = 0; ii < 9; ii++)/
s/^    for (ii = 18; ii < 33; ii++)$/    for (ii = 18; ii < 18; ii++)/
s/^    for (ii = 33; ii < 36; ii++)$/    for (ii = 33; ii < 33; ii++)/
}' "$in" > "$out.tmp"
# Another version of the core would leave a loop as it was: stop rather than build a chip
# that is half one and half the other.
changed=$(diff "$in" "$out.tmp" | grep -c '^>' || true)
if [ "$changed" != 4 ] || [ "$(grep -c '^    for (ii = 0; ii < 9; ii++)$' "$out.tmp")" != 2 ]; then
  echo "opl2_core.sh: $in is not the core this script knows (changed $changed lines of 4)" >&2
  rm -f "$out.tmp"
  exit 1
fi
mv "$out.tmp" "$out"
