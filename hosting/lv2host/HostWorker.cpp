// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/HostWorker.h"

#include <cstring>

namespace mirel::lv2host {

namespace {

/// Room for the messages of one run: far more than plug-ins send (a few small requests).
constexpr size_t kQueueBytes = 64 * 1024;

} // namespace

bool MessageQueue::push(uint32_t size, const void* data) {
    if (mUsed + sizeof size + size > mStorage.size()) return false;
    std::memcpy(&mStorage[mUsed], &size, sizeof size);
    if (size > 0) std::memcpy(&mStorage[mUsed + sizeof size], data, size);
    mUsed += sizeof size + size;
    return true;
}

void MessageQueue::readSize(size_t at, uint32_t& size) const { std::memcpy(&size, &mStorage[at], sizeof size); }

HostWorker::HostWorker() : mSchedule{this, schedule}, mRequests(kQueueBytes), mResponses(kQueueBytes) {}

void HostWorker::attach(LV2_Handle handle, const LV2_Worker_Interface* interface) {
    mHandle = handle;
    mInterface = interface;
}

LV2_Worker_Status HostWorker::schedule(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
    return static_cast<HostWorker*>(handle)->mRequests.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

LV2_Worker_Status HostWorker::respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
    return static_cast<HostWorker*>(handle)->mResponses.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

void HostWorker::endRun() {
    if (mInterface == nullptr) return;
    if (mInterface->work_response != nullptr) {
        mResponses.drain([&](uint32_t size, const void* body) { mInterface->work_response(mHandle, size, body); });
    }
    if (mInterface->end_run != nullptr) mInterface->end_run(mHandle);
}

void HostWorker::performWork() {
    if (mInterface == nullptr || mInterface->work == nullptr) return;
    mRequests.drain([&](uint32_t size, const void* body) { mInterface->work(mHandle, respond, this, size, body); });
}

} // namespace mirel::lv2host
