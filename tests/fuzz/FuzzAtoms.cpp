// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "fuzz/FuzzAtoms.h"

#include "lv2/EditorUris.h"
#include "fuzz/FuzzCheck.h"
#include "lv2/PluginUris.h"

#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <array>
#include <cstdio>

namespace mirel::fuzz {

namespace {

/// Atom kinds `FuzzAtomWriter::atom` chooses among.
enum class Kind : uint8_t { number, string, urid, raw, object, tuple, vector, sequence, midi, patchSet, patchGet, position, curveText, kMaxValue = curveText };

/// The fields of time:Position a host may send.
constexpr std::array kTimeFields{LV2_TIME__beatsPerMinute, LV2_TIME__speed,     LV2_TIME__frame,
                                 LV2_TIME__bar,            LV2_TIME__beat,      LV2_TIME__barBeat,
                                 LV2_TIME__beatUnit,       LV2_TIME__beatsPerBar, LV2_TIME__framesPerSecond};
constexpr std::array kOtherUris{LV2_PATCH__Put,      LV2_PATCH__Patch,  LV2_PATCH__subject, LV2_PATCH__add,
                                LV2_PATCH__remove,   LV2_PATCH__wildcard, LV2_ATOM__eventTransfer,
                                LV2_ATOM__atomTransfer, LV2_ATOM__Event, LV2_ATOM__Property, LV2_ATOM__Number,
                                lv2::kSpectralCurveUri, lv2::kEditorOnUri, lv2::kEditorOffUri, lv2::kCurveReceivedUri,
                                lv2::kClassificationSnapshotUri, lv2::kRatingsUri};

/// A curve point's numbers as text: ordinary ones, and the edges of what a reader must bear.
constexpr std::array kNumberTexts{"nan", "inf", "-inf", "1e39", "-1e39", "-0", "0", "1e-45", "20", "20000", "2000"};
/// The most points a generated curve text holds: more than a curve keeps.
constexpr int kMostCurvePoints = 40;
constexpr int kMostElements = 12;

} // namespace

FuzzUrids mapFuzzUrids(LV2_URID_Map& map) {
    const auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
    FuzzUrids u{id(LV2_ATOM__Int),     id(LV2_ATOM__Long),     id(LV2_ATOM__Float),    id(LV2_ATOM__Double),
                id(LV2_ATOM__Bool),    id(LV2_ATOM__URID),     id(LV2_ATOM__String),   id(LV2_ATOM__Chunk),
                id(LV2_ATOM__Object),  id(LV2_ATOM__Blank),    id(LV2_ATOM__Tuple),    id(LV2_ATOM__Vector),
                id(LV2_ATOM__Sequence), id(LV2_ATOM__Literal), id(LV2_ATOM__Path),     id(LV2_ATOM__URI),
                id(LV2_MIDI__MidiEvent), id(LV2_PATCH__Set),   id(LV2_PATCH__Get),     id(LV2_PATCH__property),
                id(LV2_PATCH__value),  id(LV2_TIME__Position), id(LV2_ATOM__beatTime), {}, {}};
    u.known = {u.atomInt,    u.atomLong,   u.atomFloat,  u.atomDouble,   u.atomBool,      u.atomUrid,
               u.atomString, u.atomChunk,  u.atomObject, u.atomBlank,    u.atomTuple,     u.atomVector,
               u.atomSequence, u.atomLiteral, u.atomPath, u.atomUri,     u.midiEvent,     u.patchSet,
               u.patchGet,   u.patchProperty, u.patchValue, u.timePosition, u.beatTime};
    for (const char* uri : kTimeFields) u.timeFields.push_back(id(uri));
    u.known.insert(u.known.end(), u.timeFields.begin(), u.timeFields.end());
    for (const char* uri : kOtherUris) u.known.push_back(id(uri));
    return u;
}

LV2_URID FuzzAtomWriter::urid() {
    if (mIn.ConsumeBool()) return pick(mUrids.known);
    // Small numbers name URIs someone mapped that this list does not know of.
    return mIn.ConsumeBool() ? mIn.ConsumeIntegralInRange<LV2_URID>(0, 256) : mIn.ConsumeIntegral<LV2_URID>();
}

void FuzzAtomWriter::bytes(std::vector<uint8_t>& out, size_t most) {
    const std::vector<uint8_t> taken = mIn.ConsumeBytes<uint8_t>(mIn.ConsumeIntegralInRange<size_t>(0, most));
    out.insert(out.end(), taken.begin(), taken.end());
}

size_t FuzzAtomWriter::open(std::vector<uint8_t>& out, LV2_URID type) {
    const size_t at = out.size();
    pod(out, LV2_Atom{0, type});
    return at;
}

void FuzzAtomWriter::close(std::vector<uint8_t>& out, size_t at) {
    auto size = uint32_t(out.size() - at - sizeof(LV2_Atom));
    // A size that lies: beyond the end of the message, or short of its body.
    if (oneIn(mIn, kSeldom)) size = mIn.ConsumeIntegral<uint32_t>();
    std::memcpy(out.data() + at, &size, sizeof size);
}

void FuzzAtomWriter::number(std::vector<uint8_t>& out) {
    switch (mIn.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: pod(out, LV2_Atom_Int{{sizeof(int32_t), mUrids.atomInt}, mIn.ConsumeIntegral<int32_t>()}); break;
    case 1: pod(out, LV2_Atom_Long{{sizeof(int64_t), mUrids.atomLong}, mIn.ConsumeIntegral<int64_t>()}); break;
    case 2: {
        // Any bit pattern: not-a-number, infinities and denormals included.
        const auto bits = mIn.ConsumeIntegral<uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        pod(out, LV2_Atom_Float{{sizeof(float), mUrids.atomFloat}, value});
        break;
    }
    case 3: {
        const auto bits = mIn.ConsumeIntegral<uint64_t>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        pod(out, LV2_Atom_Double{{sizeof(double), mUrids.atomDouble}, value});
        break;
    }
    default: pod(out, LV2_Atom_Bool{{sizeof(int32_t), mUrids.atomBool}, mIn.ConsumeIntegral<int32_t>()}); break;
    }
}

void FuzzAtomWriter::property(std::vector<uint8_t>& out, LV2_URID key, int depth) {
    pad(out);
    pod(out, key);
    pod(out, mIn.ConsumeBool() ? LV2_URID(0) : urid()); // context
    atom(out, depth + 1);
}

void FuzzAtomWriter::object(std::vector<uint8_t>& out, LV2_URID otype, int depth) {
    const size_t at = open(out, oneIn(mIn, kRarely) ? mUrids.atomBlank : mUrids.atomObject);
    pod(out, LV2_Atom_Object_Body{mIn.ConsumeBool() ? 0 : urid(), otype});
    const int properties = mIn.ConsumeIntegralInRange<int>(0, kMostElements);
    for (int i = 0; i < properties && mIn.remaining_bytes() > 0; ++i) property(out, urid(), depth);
    close(out, at);
}

void FuzzAtomWriter::patchSet(std::vector<uint8_t>& out, int depth) {
    const size_t at = open(out, mUrids.atomObject);
    pod(out, LV2_Atom_Object_Body{0, mUrids.patchSet});
    // The property and the value in either order, either missing, or more of them.
    const int fields = mIn.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < fields; ++i) {
        if (mIn.ConsumeBool()) {
            pad(out);
            pod(out, mUrids.patchProperty);
            pod(out, LV2_URID(0));
            if (oneIn(mIn, kRarely)) atom(out, depth + 1);
            else pod(out, LV2_Atom_URID{{sizeof(LV2_URID), mUrids.atomUrid}, urid()});
        } else {
            pad(out);
            pod(out, mUrids.patchValue);
            pod(out, LV2_URID(0));
            if (mIn.ConsumeBool()) curveText(out);
            else atom(out, depth + 1);
        }
    }
    close(out, at);
}

void FuzzAtomWriter::patchGet(std::vector<uint8_t>& out) {
    const size_t at = open(out, mUrids.atomObject);
    pod(out, LV2_Atom_Object_Body{0, mUrids.patchGet});
    if (mIn.ConsumeBool()) {
        pod(out, mUrids.patchProperty);
        pod(out, LV2_URID(0));
        pod(out, LV2_Atom_URID{{sizeof(LV2_URID), mUrids.atomUrid}, urid()});
    }
    close(out, at);
}

void FuzzAtomWriter::position(std::vector<uint8_t>& out) {
    const size_t at = open(out, mIn.ConsumeBool() ? mUrids.atomObject : mUrids.atomBlank);
    pod(out, LV2_Atom_Object_Body{0, mUrids.timePosition});
    const int fields = mIn.ConsumeIntegralInRange<int>(0, int(kTimeFields.size()) + 2);
    for (int i = 0; i < fields && mIn.remaining_bytes() > 0; ++i) {
        pad(out);
        pod(out, pick(mUrids.timeFields));
        pod(out, LV2_URID(0));
        if (oneIn(mIn, kRarely)) atom(out, FuzzAtomWriter::kDeepest);
        else number(out);
    }
    close(out, at);
}

void FuzzAtomWriter::curveText(std::vector<uint8_t>& out) {
    std::string text = "[";
    const int points = mIn.ConsumeIntegralInRange<int>(0, kMostCurvePoints);
    char number[32];
    const auto write = [&] {
        if (mIn.ConsumeBool()) return std::string(mIn.PickValueInArray(kNumberTexts));
        std::snprintf(number, sizeof number, "%.9g", mIn.ConsumeFloatingPoint<double>());
        return std::string(number);
    };
    for (int i = 0; i < points; ++i) {
        text += i == 0 ? "{\"freq\":" : ",{\"freq\":";
        text += write() + ",\"delay\":" + write() + "}";
    }
    text += "]";
    const size_t at = open(out, mUrids.atomString);
    out.insert(out.end(), text.begin(), text.end());
    if (mIn.ConsumeBool()) out.push_back(0);
    close(out, at);
}

void FuzzAtomWriter::vector(std::vector<uint8_t>& out) {
    const size_t at = open(out, mUrids.atomVector);
    const auto childSize = mIn.ConsumeBool() ? uint32_t(sizeof(float)) : mIn.ConsumeIntegral<uint32_t>();
    const LV2_URID childType = mIn.ConsumeBool() ? mUrids.atomFloat : urid();
    pod(out, LV2_Atom_Vector_Body{childSize, childType});
    bytes(out, kLongestBody + sizeof(float));
    close(out, at);
}

void FuzzAtomWriter::tuple(std::vector<uint8_t>& out, int depth) {
    const size_t at = open(out, mUrids.atomTuple);
    const int elements = mIn.ConsumeIntegralInRange<int>(0, kMostElements);
    for (int i = 0; i < elements && mIn.remaining_bytes() > 0; ++i) {
        pad(out);
        atom(out, depth + 1);
    }
    close(out, at);
}

void FuzzAtomWriter::sequence(std::vector<uint8_t>& out, uint32_t frames, int depth) {
    const size_t at = open(out, mUrids.atomSequence);
    pod(out, LV2_Atom_Sequence_Body{oneIn(mIn, kRarely) ? mUrids.beatTime : 0, 0});
    const int events = mIn.ConsumeIntegralInRange<int>(0, kMostElements);
    for (int i = 0; i < events && mIn.remaining_bytes() > 0; ++i) {
        pad(out);
        // Mostly inside the block; now and then anywhere, in any order.
        const int64_t time = mIn.ConsumeBool() ? mIn.ConsumeIntegralInRange<int64_t>(0, frames)
                                               : mIn.ConsumeIntegral<int64_t>();
        pod(out, time);
        atom(out, depth + 1);
    }
    if (depth == 0) {
        // The outermost sequence is the host's own: its size is what it declares.
        const auto size = uint32_t(out.size() - at - sizeof(LV2_Atom));
        std::memcpy(out.data() + at, &size, sizeof size);
    } else {
        close(out, at);
    }
}

void FuzzAtomWriter::atom(std::vector<uint8_t>& out, int depth) {
    const Kind kind = depth >= kDeepest ? Kind::number : mIn.ConsumeEnum<Kind>();
    switch (kind) {
    case Kind::number: number(out); break;
    case Kind::string: {
        const size_t at = open(out, mIn.ConsumeBool() ? mUrids.atomString : mIn.PickValueInArray(
                                                                               {mUrids.atomLiteral, mUrids.atomPath, mUrids.atomUri}));
        bytes(out, kLongestBody);
        close(out, at);
        break;
    }
    case Kind::urid: pod(out, LV2_Atom_URID{{sizeof(LV2_URID), mUrids.atomUrid}, urid()}); break;
    case Kind::raw: {
        // Any type with any body: a chunk, a known type with a body of the wrong length, or a
        // type no one mapped.
        const size_t at = open(out, mIn.ConsumeBool() ? mUrids.atomChunk : urid());
        bytes(out, kLongestBody);
        close(out, at);
        break;
    }
    case Kind::object: object(out, urid(), depth); break;
    case Kind::tuple: tuple(out, depth); break;
    case Kind::vector: vector(out); break;
    case Kind::sequence: sequence(out, mIn.ConsumeIntegral<uint16_t>(), depth + 1); break;
    case Kind::midi: {
        const size_t at = open(out, mUrids.midiEvent);
        bytes(out, mIn.ConsumeBool() ? 3 : kLongestBody);
        close(out, at);
        break;
    }
    case Kind::patchSet: patchSet(out, depth); break;
    case Kind::patchGet: patchGet(out); break;
    case Kind::position: position(out); break;
    case Kind::curveText: curveText(out); break;
    }
}

} // namespace mirel::fuzz
