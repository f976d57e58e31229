// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Atoms shaped by the fuzzer's bytes, as a host or an editor could send them: every atom type,
// objects with any keys and values (patch:Set and patch:Get of any property, time:Position of any
// fields, the editor's messages), tuples, vectors, nested sequences, MIDI of any length, and now
// and then a size that claims more or less than what follows. Nothing here knows how the
// plug-in encodes its messages: keys and types are drawn from every URID the plug-in and its
// editor map, and from numbers no one mapped.

#include <fuzzer/FuzzedDataProvider.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mirel::fuzz {

/// The URIDs the generated atoms use: the atom types by name, and every other URI a Mirel
/// plug-in or editor may look for.
struct FuzzUrids {
    LV2_URID atomInt, atomLong, atomFloat, atomDouble, atomBool, atomUrid, atomString, atomChunk, atomObject,
        atomBlank, atomTuple, atomVector, atomSequence, atomLiteral, atomPath, atomUri, midiEvent, patchSet, patchGet,
        patchProperty, patchValue, timePosition, beatTime;
    /// Keys, object types and property values worth picking: every URID above and every URI
    /// of the plug-in's own vocabulary and the time and patch vocabularies.
    std::vector<LV2_URID> known;
    /// The fields of time:Position.
    std::vector<LV2_URID> timeFields;
};

/// Maps everything a generated atom may name with `map`.
FuzzUrids mapFuzzUrids(LV2_URID_Map& map);

class FuzzAtomWriter {
public:
    /// Nesting beyond this depth is left out: deep enough for every message there is.
    static constexpr int kDeepest = 4;
    static constexpr size_t kLongestBody = 4096;

    FuzzAtomWriter(FuzzedDataProvider& input, const FuzzUrids& urids) : mIn(input), mUrids(urids) {}

    /// Appends one atom (header and body, not padded) to `out`.
    void atom(std::vector<uint8_t>& out, int depth = 0);
    /// Appends a sequence of events (its header included): times in and beyond `frames`, out
    /// of order now and then.
    void sequence(std::vector<uint8_t>& out, uint32_t frames, int depth = 0);

    /// A URID: mostly a known one, else any number.
    LV2_URID urid();

private:
    template <typename T> void pod(std::vector<uint8_t>& out, const T& value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof value);
    }
    LV2_URID pick(const std::vector<LV2_URID>& among) {
        return among[mIn.ConsumeIntegralInRange<size_t>(0, among.size() - 1)];
    }
    void bytes(std::vector<uint8_t>& out, size_t most);
    /// Writes a header for `type` and returns where it is, for `close` to set its size.
    size_t open(std::vector<uint8_t>& out, LV2_URID type);
    /// Sets the size of the atom opened at `at`: what follows it, or now and then any number.
    void close(std::vector<uint8_t>& out, size_t at);
    static void pad(std::vector<uint8_t>& out) { out.resize(lv2_atom_pad_size(uint32_t(out.size()))); }

    void number(std::vector<uint8_t>& out);
    void object(std::vector<uint8_t>& out, LV2_URID otype, int depth);
    void property(std::vector<uint8_t>& out, LV2_URID key, int depth);
    void patchSet(std::vector<uint8_t>& out, int depth);
    void patchGet(std::vector<uint8_t>& out);
    void position(std::vector<uint8_t>& out);
    void curveText(std::vector<uint8_t>& out);
    void vector(std::vector<uint8_t>& out);
    void tuple(std::vector<uint8_t>& out, int depth);

    FuzzedDataProvider& mIn;
    const FuzzUrids& mUrids;
};

} // namespace mirel::fuzz
