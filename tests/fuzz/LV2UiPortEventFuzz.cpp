// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor's side of the atom ports: the LV2 editor's port events (what its port_event hands
// on) with any bytes, any size, any format on any port, between the host's idle calls and the
// editor's own edits. Each event's buffer is an allocation exactly as long as the host says, so
// a read past it is an error AddressSanitizer reports. The editor keeps a curve of at most 32
// points, and everything it writes to the plug-in is a whole message for a port there is.
#include "fuzz/FuzzAtoms.h"
#include "fuzz/FuzzCheck.h"
#include "lv2/editor/LV2EditorConnection.h"
#include "plugin/ParameterDescription.h"
#include "lv2host/UridMap.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <memory>

namespace {

using namespace mirel;

/// The host's idle calls come this far apart, in seconds: long enough that the editor's
/// retries and its overdue curves come due within one input.
constexpr double kIdleStep = 0.4;
constexpr int kMostSteps = 16;
constexpr size_t kLongestRawEvent = 8192;

struct FuzzEditorHost {
    lv2host::UridMap urids;
    fuzz::FuzzUrids atoms = fuzz::mapFuzzUrids(urids.mapFeature);
    LV2_URID eventTransfer = urids.map(LV2_ATOM__eventTransfer);
    lv2::PortLayout layout{2, uint32_t(parameterSpecs().allParameters().size())};
};

FuzzEditorHost& editorHost() {
    static FuzzEditorHost host;
    return host;
}

/// The host's write function: what the editor sends the plug-in.
void write(LV2UI_Controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    const FuzzEditorHost& host = editorHost();
    if (format == 0) {
        fuzz::check(size == sizeof(float), "a control value is one float");
        fuzz::check(port >= host.layout.parameterInput(0) && port < host.layout.portCount(),
                    "a control value goes to a parameter's port");
        return;
    }
    fuzz::check(format == host.eventTransfer, "a message goes as an event transfer");
    fuzz::check(port == host.layout.controlInput(), "a message goes to the atom input");
    fuzz::check(size >= sizeof(LV2_Atom) && lv2_atom_total_size(static_cast<const LV2_Atom*>(buffer)) == size,
                "a message is one whole atom");
}

/// One port event: a control value, an atom as the plug-in or a host could send it, or raw bytes.
void portEvent(FuzzedDataProvider& in, lv2::LV2EditorConnection& editor) {
    const FuzzEditorHost& host = editorHost();
    std::vector<uint8_t> bytes;
    uint32_t format = 0;
    uint32_t port = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
        const auto value = in.ConsumeIntegral<uint32_t>();
        bytes.resize(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        port = in.ConsumeIntegralInRange<uint32_t>(0, host.layout.portCount());
        break;
    }
    case 1:
        fuzz::FuzzAtomWriter(in, host.atoms).atom(bytes);
        format = host.eventTransfer;
        port = host.layout.notifyOutput();
        break;
    default:
        bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, kLongestRawEvent));
        format = in.ConsumeBool() ? host.eventTransfer : in.ConsumeIntegral<uint32_t>();
        port = in.ConsumeIntegral<uint32_t>();
    }
    if (fuzz::oneIn(in, fuzz::kRarely)) port = in.ConsumeIntegral<uint32_t>();
    // The size the host reports: now and then shorter than the message.
    if (fuzz::oneIn(in, fuzz::kRarely)) bytes.resize(in.ConsumeIntegralInRange<size_t>(0, bytes.size()));
    const std::unique_ptr<uint8_t[]> guarded(new uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(guarded.get(), bytes.data(), bytes.size());
    editor.portEvent(port, uint32_t(bytes.size()), format, guarded.get());
}

/// An edit in the editor: a curve of any points.
void edit(FuzzedDataProvider& in, lv2::LV2EditorConnection& editor) {
    std::vector<CurvePoint> curve(in.ConsumeIntegralInRange<size_t>(0, 2 * kMaxCurvePoints));
    for (CurvePoint& point : curve) point = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    editor.setSpectralCurve(curve);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzEditorHost& host = editorHost();
    FuzzedDataProvider in(data, size);
    const lv2::PluginVariant& variant = lv2::kPluginVariants[0];
    lv2::LV2EditorConnection editor(variant, &host.urids.mapFeature, {write, nullptr, nullptr});
    int curvesArrived = 0;
    editor.onCurveArrived = [&] { ++curvesArrived; };
    double now = 0.0;
    editor.start(now);
    const int steps = in.ConsumeIntegralInRange<int>(1, kMostSteps);
    for (int step = 0; step < steps && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: editor.idle(now += kIdleStep); break;
        case 1: edit(in, editor); break;
        case 2: (void)editor.getClassificationSnapshot(); break;
        default: portEvent(in, editor);
        }
        fuzz::check(editor.getSpectralCurve().size() <= kMaxCurvePoints, "the editor keeps at most 32 points");
        fuzz::check(editor.hasDeliveredCurve() == (curvesArrived > 0), "the curve arrived when the editor was told");
    }
    editor.stop();
    return 0;
}
