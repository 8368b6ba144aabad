#!/usr/bin/env sh
# The game's build of the Nuked OPL3 core, made from the fetched nukedopl.c: its sample loop
# runs only the first 18 slots and 9 channels, the OPL2 half of the chip. The game writes no
# register of the second bank (the chip's OPL3 mode stays off), so the other half stays in its
# reset state, where every slot gives 0 and adds nothing to the mix: the samples are the same,
# for about half the work. With --switch (the page's build), each slot's envelope step and
# waveform are called through a switch instead of a table of function pointers: the same
# functions, which the compiler can then inline (in wasm a call through a table is a costly
# one): the chip renders about a quarter faster there, while gcc's native code is a little
# slower with it. tests/sound/opl2_core_check.cpp compares this build with the whole core
# sample for sample.
#   platform/opl/opl2_core.sh [--switch] nukedopl.c OUT.c
set -eu
switch=false
if [ "$1" = --switch ]; then
  switch=true
  shift
fi
in=$1
out=$2
gen_call='^    envelope_gen\[slot->eg_gen\](slot);$'
sin_call='^    slot->out = envelope_sin\[slot->reg_wf\](phase, slot->eg_out);$'
# The waveform register keeps 3 bits (0 to 7), as many as the table has entries.
if $switch; then
  gen_to='    switch (slot->eg_gen)\
    {\
    case envelope_gen_num_off: OPL3_EnvelopeGenOff(slot); break;\
    case envelope_gen_num_attack: OPL3_EnvelopeGenAttack(slot); break;\
    case envelope_gen_num_decay: OPL3_EnvelopeGenDecay(slot); break;\
    case envelope_gen_num_sustain: OPL3_EnvelopeGenSustain(slot); break;\
    case envelope_gen_num_release: OPL3_EnvelopeGenRelease(slot); break;\
    }'
  sin_to='    switch (slot->reg_wf)\
    {\
    case 0: slot->out = OPL3_EnvelopeCalcSin0(phase, slot->eg_out); break;\
    case 1: slot->out = OPL3_EnvelopeCalcSin1(phase, slot->eg_out); break;\
    case 2: slot->out = OPL3_EnvelopeCalcSin2(phase, slot->eg_out); break;\
    case 3: slot->out = OPL3_EnvelopeCalcSin3(phase, slot->eg_out); break;\
    case 4: slot->out = OPL3_EnvelopeCalcSin4(phase, slot->eg_out); break;\
    case 5: slot->out = OPL3_EnvelopeCalcSin5(phase, slot->eg_out); break;\
    case 6: slot->out = OPL3_EnvelopeCalcSin6(phase, slot->eg_out); break;\
    default: slot->out = OPL3_EnvelopeCalcSin7(phase, slot->eg_out); break;\
    }'
  expected=23
else
  gen_to='&'
  sin_to='&'
  expected=4
fi
# Only inside OPL3_Generate: the two mixes, and the slot loops of the second bank made empty.
sed -e '/^void OPL3_Generate(opl3_chip \*chip, Bit16s \*buf)$/,/^void OPL3_GenerateResampled(/{
s/^    for (ii = 0; ii < 18; ii++)$/    for (ii = 0; ii < 9; ii++)/
s/^    for (ii = 18; ii < 33; ii++)$/    for (ii = 18; ii < 18; ii++)/
s/^    for (ii = 33; ii < 36; ii++)$/    for (ii = 33; ii < 33; ii++)/
}' -e "/$gen_call/s//$gen_to/" -e "/$sin_call/s//$sin_to/" "$in" > "$out.tmp"
# Another version of the core would leave a loop or a call as it was: stop rather than build a
# chip that is half one and half the other. The four loops' lines, and with --switch the two
# calls' lines made into 8 and 11.
changed=$(diff "$in" "$out.tmp" | grep -c '^>' || true)
known=true
[ "$changed" = "$expected" ] || known=false
[ "$(grep -c '^    for (ii = 0; ii < 9; ii++)$' "$out.tmp")" = 2 ] || known=false
if $switch; then
  [ "$(grep -c "$gen_call" "$in")" = 1 ] || known=false
  [ "$(grep -c "$sin_call" "$in")" = 1 ] || known=false
  [ "$(grep -c 'reg_wf = data & 0x07;$' "$in")" = 1 ] || known=false
fi
if ! $known; then
  echo "opl2_core.sh: $in is not the core this script knows (changed $changed lines of $expected)" >&2
  rm -f "$out.tmp"
  exit 1
fi
mv "$out.tmp" "$out"
