// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/CurveTextWorker.h"

#include "plugin/CurveCodec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace mirel::lv2 {

void CurveTextWorker::prepare(const LV2_Worker_Schedule* schedule, LV2_Log_Log* log, LV2_URID_Map* map) noexcept {
    if (map == nullptr) return;
    mSchedule = schedule;
    lv2_log_logger_init(&mLogger, map, log);
}

// ---- Render thread --------------------------------------------------------------------------

void CurveTextWorker::schedule(Kind kind, uint32_t length) noexcept {
    if (mSchedule == nullptr) return;
    mRequest.header = {kind, length};
    // A full queue loses this request: the host's text is then ignored, a get not answered
    // with text, as without the worker.
    mSchedule->schedule_work(mSchedule->handle, kMessageHeader + length, &mRequest);
}

void CurveTextWorker::requestCurveOf(std::string_view text) noexcept {
    if (text.size() > kTextCapacity) {
        // Refused whole: only its length travels, for the worker's log line.
        const auto length = uint32_t(std::min<size_t>(text.size(), UINT32_MAX));
        std::memcpy(mRequest.bytes.data(), &length, sizeof(length));
        schedule(Kind::refuseText, sizeof(length));
        return;
    }
    std::memcpy(mRequest.bytes.data(), text.data(), text.size());
    schedule(Kind::readCurve, uint32_t(text.size()));
}

void CurveTextWorker::requestTextOf(std::span<const CurvePoint> curve) noexcept {
    const size_t count = std::min(curve.size(), size_t(kMaxCurvePoints));
    std::memcpy(mRequest.bytes.data(), curve.data(), count * sizeof(CurvePoint));
    schedule(Kind::writeText, uint32_t(count * sizeof(CurvePoint)));
}

std::optional<CurveTextWorker::Header> CurveTextWorker::headerOf(uint32_t size, const void* data) noexcept {
    if (data == nullptr || size < kMessageHeader || size > sizeof(Message)) return std::nullopt;
    Header header;
    std::memcpy(&header, data, kMessageHeader);
    if (header.length != size - kMessageHeader) return std::nullopt;
    return header;
}

std::optional<CurveData> CurveTextWorker::takeResponse(uint32_t size, const void* data) noexcept {
    const std::optional<Header> response = headerOf(size, data);
    if (!response) return std::nullopt;
    const auto* bytes = static_cast<const std::byte*>(data) + kMessageHeader;
    if (response->kind == Kind::textWritten) {
        std::memcpy(mText.data(), bytes, response->length);
        mTextLength = response->length;
        return std::nullopt;
    }
    if (response->kind != Kind::curveRead || response->length % sizeof(CurvePoint) != 0 ||
        response->length > sizeof(CurveData::points))
        return std::nullopt;
    CurveData curve;
    std::memcpy(curve.points.data(), bytes, response->length);
    curve.count = int32_t(response->length / sizeof(CurvePoint));
    return curve;
}

// ---- Worker thread --------------------------------------------------------------------------

LV2_Worker_Status CurveTextWorker::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                        uint32_t size, const void* data) const noexcept {
    if (!headerOf(size, data)) return LV2_WORKER_ERR_UNKNOWN;
    Message request;
    std::memcpy(&request, data, size);
    const uint32_t length = request.header.length;
    try {
        switch (request.header.kind) {
        case Kind::readCurve:
            return readCurve({reinterpret_cast<const char*>(request.bytes.data()), length}, respond, handle);
        case Kind::writeText: {
            std::array<CurvePoint, kMaxCurvePoints> points{};
            const size_t count = std::min<size_t>(length / sizeof(CurvePoint), points.size());
            std::memcpy(points.data(), request.bytes.data(), count * sizeof(CurvePoint));
            return writeText({points.data(), count}, respond, handle);
        }
        case Kind::refuseText: {
            uint32_t refused = 0;
            if (length == sizeof(refused)) std::memcpy(&refused, request.bytes.data(), sizeof(refused));
            logRefusal(refused, "longer than the plug-in takes");
            return LV2_WORKER_SUCCESS;
        }
        default: return LV2_WORKER_ERR_UNKNOWN;
        }
    } catch (const std::bad_alloc&) {
        return LV2_WORKER_ERR_NO_SPACE;
    }
}

LV2_Worker_Status CurveTextWorker::readCurve(std::string_view text, LV2_Worker_Respond_Function respond,
                                             LV2_Worker_Respond_Handle handle) const {
    const std::optional<std::vector<CurvePoint>> points = readCurveText(text, kFullStateCurveRules);
    // As a restored state: an empty curve leaves the curve as it is.
    if (!points || points->empty()) {
        logRefusal(uint32_t(text.size()), "not a curve the plug-in's state reads");
        return LV2_WORKER_SUCCESS;
    }
    Message response;
    // The first 32 points, as a restored state publishes them.
    const size_t count = std::min(points->size(), size_t(kMaxCurvePoints));
    response.header = {Kind::curveRead, uint32_t(count * sizeof(CurvePoint))};
    std::memcpy(response.bytes.data(), points->data(), response.header.length);
    return respond(handle, kMessageHeader + response.header.length, &response);
}

LV2_Worker_Status CurveTextWorker::writeText(std::span<const CurvePoint> curve, LV2_Worker_Respond_Function respond,
                                             LV2_Worker_Respond_Handle handle) const {
    const std::optional<std::string> text = curveToText(curve);
    if (!text || text->size() > kTextCapacity) return LV2_WORKER_ERR_UNKNOWN;
    Message response;
    response.header = {Kind::textWritten, uint32_t(text->size())};
    std::memcpy(response.bytes.data(), text->data(), text->size());
    return respond(handle, kMessageHeader + response.header.length, &response);
}

void CurveTextWorker::logRefusal(uint32_t length, const char* why) const noexcept {
    // The logger's functions take a pointer they do not change through: a copy keeps this const.
    LV2_Log_Logger logger = mLogger;
    lv2_log_warning(&logger, "Mirel: a curve text of %u bytes was refused (%s); the curve stays\n", unsigned(length), why);
}

} // namespace mirel::lv2
