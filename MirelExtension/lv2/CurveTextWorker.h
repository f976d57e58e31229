// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The curve as text for hosts, through the host's worker (LV2 worker extension): a host's
// patch:Set of the curve's JSON, and the JSON a host's patch:Get is answered with. `run` only
// copies bytes and numbers into a request; the worker thread reads the text with the LV2
// state's rules (kFullStateCurveRules) or writes it (CurveCodec.h) and responds; the response,
// taken on the render thread, is copied again: a curve for the kernel, or text that the next
// run writes to the notify output. Without the host's worker none of this happens: a host's
// text is ignored, a get is answered with the curve's numbers only.
//
// Requests and responses are one fixed layout: a kind, a byte count and that many bytes, at
// most kTextCapacity of them (a host's ring buffer holds a few kilobytes: jalv's 4096 bytes).

#include "kernel/CurveData.h"

#include <lv2/log/logger.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mirel::lv2 {

class CurveTextWorker {
public:
    /// The longest text of a curve taken from a host, and the longest written: 32 points with
    /// identifiers and generous white space fit; a longer text is refused whole, never cut.
    static constexpr uint32_t kTextCapacity = 3072;

    /// Main thread. Without `schedule` (or `map`) nothing is ever requested; `log`
    /// may be null.
    void prepare(const LV2_Worker_Schedule* schedule, LV2_Log_Log* log, LV2_URID_Map* map) noexcept;

    /// Render thread: the worker reads `text`, a host's curve. A text longer than kTextCapacity
    /// is refused here (the worker only logs it) and the curve stays.
    void requestCurveOf(std::string_view text) noexcept;
    /// Render thread: the worker writes the text of `curve`, for the host.
    void requestTextOf(std::span<const CurvePoint> curve) noexcept;

    /// Worker thread (the host's, not the render thread): reads or writes one request's curve,
    /// allocating as it needs, and responds. Touches nothing of the render thread.
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                           const void* data) const noexcept;

    /// Render thread, between runs (work_response): a curve read from a host's text, to publish;
    /// or nothing, when the response was text, kept until `textSent`.
    std::optional<CurveData> takeResponse(uint32_t size, const void* data) noexcept;
    /// Render thread: the text waiting for the notify output; empty when none.
    std::string_view pendingText() const noexcept { return {mText.data(), mTextLength}; }
    void textSent() noexcept { mTextLength = 0; }

private:
    enum class Kind : uint32_t { readCurve, refuseText, writeText, curveRead, textWritten };
    struct Header {
        Kind kind = Kind::readCurve;
        /// How many bytes follow.
        uint32_t length = 0;
    };
    struct Message {
        Header header;
        std::array<std::byte, kTextCapacity> bytes{};
    };
    static constexpr uint32_t kMessageHeader = offsetof(Message, bytes);

    /// The header of a request or response of `size` bytes, when its length says that size.
    static std::optional<Header> headerOf(uint32_t size, const void* data) noexcept;

    void schedule(Kind kind, uint32_t length) noexcept;
    LV2_Worker_Status readCurve(std::string_view text, LV2_Worker_Respond_Function respond,
                                LV2_Worker_Respond_Handle handle) const;
    LV2_Worker_Status writeText(std::span<const CurvePoint> curve, LV2_Worker_Respond_Function respond,
                                LV2_Worker_Respond_Handle handle) const;
    void logRefusal(uint32_t length, const char* why) const noexcept;

    const LV2_Worker_Schedule* mSchedule = nullptr;
    LV2_Log_Logger mLogger{};
    /// The request being scheduled: the host copies it, so one is enough.
    Message mRequest;
    std::array<char, kTextCapacity> mText{};
    size_t mTextLength = 0;
};

} // namespace mirel::lv2
