// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "component/RemoteAudioUnit.h"

#include "bridge/BridgeMessageCodec.h"
#include "bridge/BridgeMessages.h"
#include "app/ProgramSpawn.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>
#include <stdexcept>

namespace mirel::host {

namespace {

/// Where the bridge finds its shared memory and socket: descriptors far above any it opens.
constexpr int kBridgeSharedMemoryDescriptor = 100;
constexpr int kBridgeSocketDescriptor = 101;
constexpr int kBridgeExitWaitMilliseconds = 1000;
constexpr int kReapPollMilliseconds = 10;
constexpr long kNanosecondsPerSecond = 1000000000L;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

uint64_t nowMilliseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

timespec monotonicDeadline(double seconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto whole = time_t(seconds);
    long nanoseconds = now.tv_nsec + long((seconds - double(whole)) * double(kNanosecondsPerSecond));
    now.tv_sec += whole + nanoseconds / kNanosecondsPerSecond;
    now.tv_nsec = nanoseconds % kNanosecondsPerSecond;
    return now;
}

} // namespace

RemoteAudioUnit::RemoteAudioUnit(const AudioComponent& component, RemoteAudioUnitSettings settings,
                                 LoadedHandler onLoaded, InvalidatedHandler onInvalidated)
    : mComponent(component) {
    startBridge(settings);
    mThread = std::thread([this, onLoaded = std::move(onLoaded), onInvalidated = std::move(onInvalidated)] {
        serve(onLoaded, onInvalidated);
    });
}

RemoteAudioUnit::~RemoteAudioUnit() {
    mClosing.store(true);
    sendBridgeMessage(mSocket, "quit");
    mThread.join();
    reapBridge();
    close(mSocket);
    munmap(mShared, sizeof(BridgeSharedBlock));
    close(mSharedMemory);
}

void RemoteAudioUnit::startBridge(const RemoteAudioUnitSettings& settings) {
    mSharedMemory = memfd_create("mirel-bridge-audio", MFD_CLOEXEC);
    if (mSharedMemory < 0 || ftruncate(mSharedMemory, sizeof(BridgeSharedBlock)) != 0)
        throw std::runtime_error("cannot make the shared audio memory");
    void* memory = mmap(nullptr, sizeof(BridgeSharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, mSharedMemory, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("cannot map the shared audio memory");
    mShared = new (memory) BridgeSharedBlock();
    sem_init(&mShared->requestReady, 1, 0);
    sem_init(&mShared->responseReady, 1, 0);

    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        throw std::runtime_error("cannot make the bridge's socket");
    mSocket = sockets[0];

    std::vector<std::string> arguments{settings.bridgeProgram.string(),
                                       "--plugin", mComponent.pluginUri,
                                       "--sample-rate", std::to_string(settings.sampleRate),
                                       "--shared-memory", std::to_string(kBridgeSharedMemoryDescriptor),
                                       "--socket", std::to_string(kBridgeSocketDescriptor)};
    if (settings.editorParent != 0) arguments.insert(arguments.end(), {"--parent", std::to_string(settings.editorParent)});
    if (settings.logMIDI) arguments.push_back("--log-midi");
    arguments.insert(arguments.end(), {"--scale", std::to_string(settings.editorScale)});
    const std::optional<pid_t> bridge = spawnProgram(std::move(arguments), {{mSharedMemory, kBridgeSharedMemoryDescriptor},
                                                                              {sockets[1], kBridgeSocketDescriptor}});
    close(sockets[1]);
    if (!bridge) throw std::runtime_error("cannot start " + settings.bridgeProgram.string());
    mBridge = *bridge;
}

void RemoteAudioUnit::serve(LoadedHandler onLoaded, InvalidatedHandler onInvalidated) {
    const bool loaded = awaitLoaded();
    if (loaded) mValid.store(true, std::memory_order_release);
    onLoaded(loaded);
    if (!loaded) return;
    watch();
    mValid.store(false, std::memory_order_release);
    if (!mClosing.load()) onInvalidated();
}

bool RemoteAudioUnit::awaitLoaded() {
    const uint64_t giveUp = nowMilliseconds() + kLoadTimeoutMilliseconds;
    while (!mLoadAnswered && nowMilliseconds() < giveUp && !mClosing.load()) {
        bool closed = false;
        const auto message = receiveBridgeMessage(mSocket, kWatchdogIntervalMilliseconds, closed);
        if (closed) return false;
        if (message && !handleMessage(*message)) {
            endBridge();
            return false;
        }
    }
    if (!mLoadAnswered) kill(mBridge, SIGKILL);
    return mLoaded;
}

void RemoteAudioUnit::watch() {
    mLastPong = nowMilliseconds();
    uint64_t nextPing = 0;
    uint64_t pings = 0;
    while (true) {
        const uint64_t now = nowMilliseconds();
        if (now >= nextPing) {
            sendBridgeMessage(mSocket, encodeMessage(PingMessage{++pings}));
            nextPing = now + kWatchdogIntervalMilliseconds;
        }
        if (now - mLastPong > uint64_t(kWatchdogDeadlineMilliseconds) && !mClosing.load()) {
            say("The plug-in process stopped answering; ending it.");
            endBridge();
            mLastPong = now; // its socket closes next
        }
        if (mSharedBlockDamaged.exchange(false) && !mClosing.load()) {
            say("The plug-in process wrote an answer to a block that was never asked for; ending it.");
            endBridge();
        }
        bool closed = false;
        const auto message = receiveBridgeMessage(mSocket, kWatchdogIntervalMilliseconds, closed);
        if (closed) return;
        if (message && !handleMessage(*message)) endBridge(); // its socket closes next
    }
}

void RemoteAudioUnit::endBridge() { kill(mBridge, SIGKILL); }

bool RemoteAudioUnit::handleMessage(const std::string& text) {
    const Decoded<BridgeMessage> decoded = decodeBridgeMessage(text);
    if (!decoded.message) {
        say("The plug-in process sent a message the application cannot take, " + decoded.fault + "; ending it.");
        return false;
    }
    const BridgeMessage& message = *decoded.message;
    if (std::holds_alternative<PongMessage>(message)) {
        mLastPong = nowMilliseconds();
    } else if (const auto* parameter = std::get_if<ParameterMessage>(&message)) {
        std::lock_guard lock(mParametersLock);
        if (mParameters.size() >= kMostParameters) {
            say("The plug-in process announced more parameters than a plug-in has; ending it.");
            return false;
        }
        mParameters.push_back({parameter->port, parameter->name, parameter->minimum, parameter->maximum,
                               parameter->defaultValue, parameter->value});
    } else if (const auto* loaded = std::get_if<LoadedMessage>(&message)) {
        mHasEditor.store(loaded->editor, std::memory_order_release);
        mLoadAnswered = true;
        mLoaded = true;
    } else if (const auto* failed = std::get_if<FailedMessage>(&message)) {
        say("The plug-in could not be instantiated: " + failed->reason);
        mLoadAnswered = true;
    }
    return true;
}

void RemoteAudioUnit::reapBridge() {
    if (mBridge <= 0) return;
    for (int waited = 0; waited < kBridgeExitWaitMilliseconds; waited += kReapPollMilliseconds) {
        if (waitpid(mBridge, nullptr, WNOHANG) == mBridge) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMilliseconds));
    }
    kill(mBridge, SIGKILL);
    waitpid(mBridge, nullptr, 0);
}

std::vector<RemoteParameter> RemoteAudioUnit::parameters() const {
    std::lock_guard lock(mParametersLock);
    return mParameters;
}

void RemoteAudioUnit::setParameter(uint32_t port, float value) {
    {
        std::lock_guard lock(mParametersLock);
        for (RemoteParameter& parameter : mParameters)
            if (parameter.port == port) parameter.value = value;
    }
    sendBridgeMessage(mSocket, encodeMessage(SetControlMessage{port, value}));
}

bool RemoteAudioUnit::readyForBlock() noexcept {
    const uint64_t answered = mShared->responseSequence.load(std::memory_order_acquire);
    if (answered == mLastRequest) return true;
    // The bridge only ever answers blocks it was given: any later number is a damaged block.
    if (answered > mLastRequest) mSharedBlockDamaged.store(true, std::memory_order_relaxed);
    mOverruns.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool RemoteAudioUnit::render(const float* const* input, float* const* output, uint32_t frames,
                             double deadlineSeconds) noexcept {
    if (!isValid() || frames > kBridgeMaxFrames || !readyForBlock()) return false;
    for (uint32_t channel = 0; channel < kMaxBridgeChannels; ++channel)
        std::copy_n(input[channel], frames, mShared->input[channel]);
    mShared->frames.store(frames, std::memory_order_relaxed);
    mShared->requestSequence.store(++mLastRequest, std::memory_order_release);
    sem_post(&mShared->requestReady);
    const timespec deadline = monotonicDeadline(deadlineSeconds);
    while (true) {
        const int waited = sem_clockwait(&mShared->responseReady, CLOCK_MONOTONIC, &deadline);
        if (mShared->responseSequence.load(std::memory_order_acquire) == mLastRequest) break;
        if (waited != 0 && errno != EINTR) {
            mOverruns.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    for (uint32_t channel = 0; channel < kMaxBridgeChannels; ++channel)
        std::copy_n(mShared->output[channel], frames, output[channel]);
    return true;
}

bool RemoteAudioUnit::scheduleMIDI(uint8_t cable, const uint8_t* bytes, uint32_t size) noexcept {
    if (!isValid()) return false;
    if (mShared->midi.push({cable, 0, size}, bytes)) return true;
    mMIDIDropped.fetch_add(1, std::memory_order_relaxed);
    return false;
}

} // namespace mirel::host
