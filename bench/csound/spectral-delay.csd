; SPDX-License-Identifier: GPL-3.0-or-later
; Copyright (C) 2026 The Mirel developers
;
; A phase-vocoder spectral delay in Csound, the yardstick for Mirel's delay mode: each channel is
; analysed (FFT 2048, hop 512, Hann), kept in a 3 s spectral buffer and read back with a delay of
; its own for every bin (pvsbufread2 with a per-bin delay table), then resynthesised.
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
giBufferSeconds = 3
; Per-bin delays in seconds, 0.2 s at DC rising to 0.8 s at Nyquist (table longer than the bins).
giDelays ftgen 0, 0, -(giFFTSize / 2 + 1), -7, 0.2, giFFTSize / 2 + 1, 0.8

instr 1
  aLeft, aRight diskin2 "$INPUT", 1
  fLeft pvsanal aLeft, giFFTSize, giHop, giFFTSize, giHann
  fRight pvsanal aRight, giFFTSize, giHop, giFFTSize, giHann
  iLeftBuffer, kLeftTime pvsbuffer fLeft, giBufferSeconds
  iRightBuffer, kRightTime pvsbuffer fRight, giBufferSeconds
  fLeftDelayed pvsbufread2 kLeftTime, iLeftBuffer, giDelays, giDelays
  fRightDelayed pvsbufread2 kRightTime, iRightBuffer, giDelays, giDelays
  outs pvsynth(fLeftDelayed), pvsynth(fRightDelayed)
endin
</CsInstruments>
<CsScore>
i 1 0 60
</CsScore>
</CsoundSynthesizer>
