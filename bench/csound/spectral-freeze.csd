; SPDX-License-Identifier: GPL-3.0-or-later
; Copyright (C) 2026 The Mirel developers
;
; A phase-vocoder spectral freeze in Csound, the yardstick for Mirel's freeze mode: each channel is
; analysed (FFT 2048, hop 512, Hann), its amplitudes and frequencies frozen (pvsfreeze) and
; resynthesised.
; The input file is given as the macro INPUT: csound --omacro:INPUT=FILE ...
<CsoundSynthesizer>
<CsOptions>
-d -m0 -f -W
</CsOptions>
<CsInstruments>
sr = 44100
ksmps = 64
nchnls = 2
0dbfs = 1

giFFTSize = 2048
giHop = 512
giHann = 1
giFreezeAfterSeconds = 0.5 ; freeze a spectrum of noise, not the silence before the first frame

instr 1
  aLeft, aRight diskin2 "$INPUT", 1
  fLeft pvsanal aLeft, giFFTSize, giHop, giFFTSize, giHann
  fRight pvsanal aRight, giFFTSize, giHop, giFFTSize, giHann
  kFrozen = timeinsts() >= giFreezeAfterSeconds ? 1 : 0
  fLeftFrozen pvsfreeze fLeft, kFrozen, kFrozen
  fRightFrozen pvsfreeze fRight, kFrozen, kFrozen
  outs pvsynth(fLeftFrozen), pvsynth(fRightFrozen)
endin
</CsInstruments>
<CsScore>
i 1 0 60
</CsScore>
</CsoundSynthesizer>
