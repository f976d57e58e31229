// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// instrument: a plug-in that plays MIDI without audio input sounds while a note is held and falls silent after its release: a whole second below
// -80 dBFS within the longest tail allowed, with no output that is not finite or subnormal.
// Every other test sends the validator's MIDI to any plug-in with a MIDI input; this one plays
// a single note.
#include "mirel-validate/MidiScript.h"
#include "mirel-validate/PluginKind.h"
#include "mirel-validate/Subnormals.h"
#include "mirel-validate/ValidationBattery.h"

#include <cmath>
#include <cstdio>

namespace mirel::validate {

namespace {

constexpr double kHeldSeconds = 0.5;
/// A held note sounds at least this loud (-60 dBFS RMS).
constexpr double kSoundingLevel = 1e-3;
constexpr float kSilenceLevel = 1e-4f;
constexpr double kSilenceWindowSeconds = 1.0;
constexpr double kLongestReleaseSeconds = 30.0;

bool clean(const Signal& output, size_t offset, const std::string& when, std::string& failure) {
    auto bad = firstNonFinite(output);
    const bool finite = !bad;
    if (!bad) bad = firstSubnormal(output);
    if (!bad) return true;
    bad->frame += offset;
    failure = when + ": " + (finite ? "subnormal output " : "output ") + describe(*bad);
    return false;
}

} // namespace

TestOutcome testInstrument(ValidationContext& context) {
    if (!isInstrument(context)) {
        return TestOutcome::pass(takesMidi(context.ports()) ? "an effect with a MIDI input; MIDI sent in every render"
                                                            : "not an instrument");
    }
    const uint32_t held = framesAt(kHeldSeconds, kTestSampleRate);
    const auto note = oneNote(held);
    const MidiScript script(context.urids(), note);
    auto instance = context.activeInstance();
    instance->setMidiSource(&script);
    context.note("holding a note");
    const Signal sounding = instance->process(silence(0, held), kReferenceBlock);
    std::string failure;
    if (!clean(sounding, 0, "note held", failure)) return TestOutcome::fail(failure);
    if (const double level = rms(sounding); level < kSoundingLevel) {
        const std::string how = level == 0.0 ? "no output at all" : numberText(20.0 * std::log10(level)) + " dBFS";
        return TestOutcome::fail("silent while a note is held (" + how + ")");
    }
    context.note("waiting for silence after the note's release");
    const uint32_t window = framesAt(kSilenceWindowSeconds, kTestSampleRate);
    const Signal quiet = silence(0, kReferenceBlock);
    size_t silentFor = 0;
    size_t elapsed = 0;
    while (silentFor < window) {
        if (elapsed >= framesAt(kLongestReleaseSeconds, kTestSampleRate)) {
            return TestOutcome::fail("still sounding " + numberText(kLongestReleaseSeconds) + " s after the note's release");
        }
        const Signal output = instance->process(quiet, kReferenceBlock);
        if (!clean(output, elapsed, "after the release", failure)) return TestOutcome::fail(failure);
        silentFor = peak(output) <= kSilenceLevel ? silentFor + kReferenceBlock : 0;
        elapsed += kReferenceBlock;
    }
    char text[64];
    std::snprintf(text, sizeof text, "sounds on a note, silent %.2f s after its release",
                  double(elapsed - silentFor) / kTestSampleRate);
    return TestOutcome::pass(text);
}

} // namespace mirel::validate
