// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The LV2 worker as hosts drive it: the plug-in schedules work from run(); the host performs it
// off the audio thread (here right after the run, on the host's thread, as a worker thread that
// is never late would), and hands the responses back at the end of the next run, followed by
// end_run. Requests and responses go through fixed buffers: scheduling never allocates.

#include <lv2/worker/worker.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirel::lv2host {

/// Messages of any size, first in, first out, in storage allocated once.
class MessageQueue {
public:
    explicit MessageQueue(size_t capacityBytes) : mStorage(capacityBytes) {}

    bool push(uint32_t size, const void* data);
    /// Hands every queued message to `take` in order and empties the queue.
    template <typename Take>
    void drain(Take&& take) {
        for (size_t at = 0; at < mUsed;) {
            uint32_t size = 0;
            readSize(at, size);
            take(size, &mStorage[at + sizeof size]);
            at += sizeof size + size;
        }
        mUsed = 0;
    }
    bool empty() const { return mUsed == 0; }

private:
    void readSize(size_t at, uint32_t& size) const;

    std::vector<uint8_t> mStorage;
    size_t mUsed = 0;
};

class HostWorker {
public:
    HostWorker();
    HostWorker(const HostWorker&) = delete;
    HostWorker& operator=(const HostWorker&) = delete;

    /// The worker:schedule feature's data.
    LV2_Worker_Schedule* scheduleFeature() { return &mSchedule; }
    /// The plug-in's worker interface, once the instance exists (null when it has none).
    void attach(LV2_Handle handle, const LV2_Worker_Interface* interface);

    /// Audio thread, at the end of every run: the responses of earlier work, then end_run.
    void endRun();
    /// Host thread, after the run: performs the work scheduled so far.
    void performWork();

private:
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data);

    LV2_Worker_Schedule mSchedule;
    LV2_Handle mHandle = nullptr;
    const LV2_Worker_Interface* mInterface = nullptr;
    MessageQueue mRequests;
    MessageQueue mResponses;
};

} // namespace mirel::lv2host
