; SPDX-License-Identifier: GPL-3.0-or-later
; Copyright (C) 2026 The Mirel developers
;
; 60 s of stereo pink noise at 44.1 kHz, the same samples on every run (fixed seed): the input of
; compare-csound.sh.
<CsoundSynthesizer>
<CsOptions>
-d -m0 -f -W
</CsOptions>
<CsInstruments>
sr = 44100
ksmps = 64
nchnls = 2
0dbfs = 1

giAmplitude = 0.25
giGardner = 0
giBands = 20

instr 1
  aLeft pinkish giAmplitude, giGardner, giBands, 11
  aRight pinkish giAmplitude, giGardner, giBands, 12
  outs aLeft, aRight
endin
</CsInstruments>
<CsScore>
i 1 0 60
</CsScore>
</CsoundSynthesizer>
