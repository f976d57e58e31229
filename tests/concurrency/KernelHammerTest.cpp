// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The whole kernel driven from three threads at once, as in a host with the editor open:
//  - the render thread calls the render block, stereo, with parameter events in its calls;
//  - the editor publishes curves as fast as it can and polls the classification snapshot and
//    the current curve;
//  - a control thread changes gains, mode, feedback and sensitivity and asks for resets.
// Beyond what ThreadSanitizer reports, each thread checks what it receives. Every curve the
// editor publishes gives all bins one delay that encodes its publication number, so the render
// thread can tell from its bin delays which publication it picked up: the bins must agree, the
// publication must have been made, and it must never be older than one picked up before.
// (Tearing inside a single slot is checked element by element in TripleBufferHammerTest.)
#include "support/RenderEventList.h"
#include "support/KernelProbe.h"
#include "support/RenderHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirel::test {
namespace {

constexpr int kRenderCalls = 3000;
constexpr uint32_t kFrames = 256;
constexpr uint32_t kCurvePublications = 40000;
constexpr float kDelayStepMs = 0.05f; // publication n delays every bin by n * 0.05 ms (at most 2 s)

/// Publication n of the editor: 2 to 32 points, all above the highest bin (22050 Hz), so that
/// every bin takes the first point's delay.
std::vector<CurvePoint> numberedCurve(uint32_t n) {
    std::vector<CurvePoint> points(2 + n % (kMaxCurvePoints - 1));
    for (size_t i = 0; i < points.size(); ++i) points[i] = {30000.0f + 100.0f * float(i), float(n) * kDelayStepMs};
    return points;
}

/// The publication a bin delay map was made from; nothing if the bins disagree or the delay
/// is not one that any publication gives.
std::optional<uint32_t> publicationOf(const float* binDelayHops, double sampleRate) {
    for (int k = 1; k < kBinCount; ++k) {
        if (binDelayHops[k] != binDelayHops[0]) return std::nullopt;
    }
    const double ms = binDelayHops[0] * (kHopSize / sampleRate) * 1000.0;
    const double n = ms / kDelayStepMs;
    if (std::fabs(n - std::round(n)) > 0.05) return std::nullopt;
    return uint32_t(std::lround(n));
}

struct RenderLog {
    long failedCalls = 0;
    long nonFiniteSamples = 0;
    long mixedDelayMaps = 0;
    long unpublishedCurves = 0;
    long olderCurves = 0;
    long newerCurves = 0; // pick-ups seen
    uint32_t newestCurve = 0;
};

struct EditorLog {
    uint32_t published = 0;
    long curveReadBackMismatches = 0;
    long snapshots = 0;
    long badSnapshots = 0;
};

/// Everything the three threads share: the host (kernel, bus, render helper) and the flags.
struct Session {
    RenderHost host{2};
    std::atomic<uint32_t> announcedCurve{0}; // raised before each publication
    std::atomic<bool> rendering{true};
    // Progress of the other two threads: rendering goes on until each has done some work, since
    // on a loaded machine they may start only after the planned render calls are over.
    std::atomic<long> snapshotsTaken{0};
    std::atomic<long> controlRounds{0};

    bool othersHaveWorked() const { return snapshotsTaken.load() > 0 && controlRounds.load() > 0; }

    Session() {
        host.kernel.publishCurve(numberedCurve(0));
        host.set(ParameterAddress::sourceSensitivity, 50.0f).set(ParameterAddress::dryWet, 70.0f).allocate();
    }
};

RenderEventList eventsForCall(const RenderHost& host, int call) {
    const int64_t start = host.sampleTime;
    RenderEventList events;
    events.parameter(start, ParameterAddress::dryWet, float(call * 7 % 100))
        .parameter(start + 60, ParameterAddress::lfoDepth, float(call % 100))
        .parameter(start + 130, ParameterAddress::inputGain, call % 2 ? -6.0f : 6.0f);
    if (call % 16 == 0) events.parameter(start + 200, ParameterAddress::mode, float(call / 16 % 3));
    return events;
}

void checkPickedUpCurve(Session& session, RenderLog& log) {
    const auto curve = publicationOf(test::KernelProbe::binDelayHops(session.host.kernel).data(),
                                     session.host.kernel.sampleRate());
    if (!curve) {
        ++log.mixedDelayMaps;
        return;
    }
    if (*curve > session.announcedCurve.load(std::memory_order_acquire)) ++log.unpublishedCurves;
    if (*curve < log.newestCurve) ++log.olderCurves;
    if (*curve > log.newestCurve) ++log.newerCurves;
    log.newestCurve = std::max(log.newestCurve, *curve);
}

void renderThread(Session& session, RenderLog& log) {
    RenderHost& host = session.host;
    for (int call = 0; call < kRenderCalls || !session.othersHaveWorked(); ++call) {
        RenderEventList events = eventsForCall(host, call);
        if (host.render(kFrames, events.head()) != noErr) ++log.failedCalls;
        for (int c = 0; c < 2; ++c) {
            for (float sample : host.output(c, kFrames)) log.nonFiniteSamples += !std::isfinite(sample);
        }
        checkPickedUpCurve(session, log);
    }
    session.rendering.store(false, std::memory_order_release);
}

void editorThread(Session& session, EditorLog& log) {
    MirelExtensionDSPKernel& kernel = session.host.kernel;
    while (session.rendering.load(std::memory_order_acquire)) {
        if (log.published < kCurvePublications) {
            const uint32_t n = ++log.published;
            const std::vector<CurvePoint> curve = numberedCurve(n);
            session.announcedCurve.store(n, std::memory_order_release);
            kernel.publishCurve(curve);
            if (kernel.currentCurve() != curve) ++log.curveReadBackMismatches;
        }
        if (auto snapshot = kernel.takeClassificationSnapshot()) {
            ++log.snapshots;
            ++session.snapshotsTaken;
            const bool inRange = std::all_of(snapshot->begin(), snapshot->end(),
                                             [](float rating) { return rating >= 0.0f && rating <= 1.0f; });
            if (snapshot->size() != size_t(kBinCount) || !inRange) ++log.badSnapshots;
        }
        std::this_thread::yield();
    }
}

long controlThread(Session& session) {
    MirelExtensionDSPKernel& kernel = session.host.kernel;
    long changes = 0;
    for (uint32_t i = 0; session.rendering.load(std::memory_order_acquire); ++i, ++changes) {
        kernel.setParameter(int64_t(ParameterAddress::inputGain), float(int(i % 25) - 12));
        kernel.setParameter(int64_t(ParameterAddress::outputGain), float(int(i % 13) - 6));
        kernel.setParameter(int64_t(ParameterAddress::feedback), float(i % 90));
        kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), float(10 + i % 90));
        if (i % 8 == 0) kernel.setParameter(int64_t(ParameterAddress::mode), float(i / 8 % 3));
        if (i % 64 == 0) kernel.reset();
        ++session.controlRounds;
        std::this_thread::yield();
    }
    return changes;
}

TEST(KernelHammer, RenderEditorAndControlThreadsAtOnce) {
    Session session;
    RenderLog render;
    EditorLog editor;
    long controlChanges = 0;

    std::thread rendering([&] { renderThread(session, render); });
    std::thread editing([&] { editorThread(session, editor); });
    std::thread controlling([&] { controlChanges = controlThread(session); });
    rendering.join();
    editing.join();
    controlling.join();

    RecordProperty("curvePickUps", std::to_string(render.newerCurves));
    RecordProperty("snapshots", std::to_string(editor.snapshots));
    RecordProperty("controlRounds", std::to_string(controlChanges));
    EXPECT_EQ(render.failedCalls, 0);
    EXPECT_EQ(render.nonFiniteSamples, 0);
    EXPECT_EQ(render.mixedDelayMaps, 0);
    EXPECT_EQ(render.unpublishedCurves, 0);
    EXPECT_EQ(render.olderCurves, 0);
    EXPECT_EQ(editor.curveReadBackMismatches, 0);
    EXPECT_EQ(editor.badSnapshots, 0);
    EXPECT_GT(editor.snapshots, 0) << "no snapshot reached the editor";
    EXPECT_GT(controlChanges, 0);

    // With the other threads gone, the next call picks up the editor's last curve.
    ASSERT_EQ(session.host.render(kFrames), noErr);
    EXPECT_EQ(publicationOf(test::KernelProbe::binDelayHops(session.host.kernel).data(),
                            session.host.kernel.sampleRate()),
              editor.published);
}

} // namespace
} // namespace mirel::test
