// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A small stereo echo (gain, feedback delay, a tone filter kept as state) built once per
// planted fault, to show that every test of mirel-validate finds the fault of its area, and once
// per unusual but sound behaviour (random dither, slow smoothing, threads of its own, host
// features it requires...) that the validator must not take for a fault. The `clean` build has
// none and passes them all. Each variant is one `if constexpr` on `kFault`.
#include "validate/faulty/LeakyLibrary.h"
#include "validate/faulty/QuirkSupport.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Fault {
    clean,
    description,  // in the Turtle: a default outside its range
    instantiate,  // no instance at high rates
    blockSize,    // fades in after activation in steps once per run, not per sample
    aliasing,     // processes channel after channel: wrong when outputs share inputs' buffers
    latency,      // reports latency that its output does not have
    controls,     // takes control values as they come: a NaN gain stays in the gain glide
    input,        // lets non-finite input into the delay line
    stateCrash,   // decodes nested state recursively, without a depth limit
    stateLoss,    // restores a tone beyond a float's range and cannot read back what it saves
    realtime,     // allocates in run
    concurrency,  // all instances share one write position
    lifecycle,    // leaks a table every time the library is loaded
    denormal,     // lets a subnormal offset through to its output, audible as nothing
    stateDrift,   // saves how often its state was restored: a save after a restore differs
    restoreRace,  // declares state:threadSafeRestore but empties its delay lines while restoring
    saveRace,     // saves a text that run() rewrites: a save during run() may catch it half done
    locale,       // sets LC_NUMERIC to "C" for its number reading and leaves it so
    exports,      // exports a plug-in no Turtle describes; the Turtle names one it does not export
    bypassTwice,  // in the Turtle: two bypass switches
    preset,       // its bundle's preset sets a port the plug-in does not have
    editor,       // its editor writes a value beyond a control's range and to an output
    hang,         // loops for ever in run() once its gain is NaN
    inputSilenced, // mutes itself for good after a sample that is not finite
    wrongUri,     // its library exports another URI than its description names
    // Behaviours that are no fault:
    inlineUnit,    // in the Turtle: a unit described in place (a blank node)
    vendorTerms,   // in the Turtle: a vendor's property from a vocabulary not installed here
    unknownFeature, // in the Turtle: requires a feature no host knows
    hostFeatures,  // requires the worker, options, a fixed block length, log and state paths
    trylock,       // takes a lock in run() only when it is free (pthread_mutex_trylock)
    allocNoHardRT, // allocates in run() but does not declare lv2:hardRTCapable
    dither,        // adds random dither: two renders never agree exactly
    hugeInput,     // a cubic stage that overflows while an input of 1e30 lasts
    slowSettle,    // glides its gain over half a second, infinite values limited to the range
    tremolo,       // a tremolo whose rate follows the delay: a hostile delay moves its phase for good
    dependencyLeak, // depends on a library that keeps heap at every load, as some system ones do
    threads,       // starts a thread at its first instantiation that holds a lock most of the time
    noisy,         // prints to stdout and stderr, in the middle of lines
    slow,          // takes a millisecond for every run, however short
    sampleRatePort, // in the Turtle: a control whose bounds are fractions of the sample rate
};
constexpr Fault kFault = Fault::MIREL_FAULTY_VARIANT;
#define MIREL_FAULTY_TEXT(name) #name
#define MIREL_FAULTY_NAME(name) MIREL_FAULTY_TEXT(name)
constexpr const char* kPluginUri = kFault == Fault::wrongUri ? "http://zvel.audio/lv2/faulty#elsewhere"
                                                             : "http://zvel.audio/lv2/faulty#" MIREL_FAULTY_NAME(MIREL_FAULTY_VARIANT);

constexpr const char* kToneUri = "http://zvel.audio/lv2/faulty#tone";
/// What the exports fault exports besides its plug-in.
constexpr const char* kHiddenUri = "http://zvel.audio/lv2/faulty#exports-hidden";
constexpr uint32_t kChannels = 2;
constexpr double kLongestDelaySeconds = 0.1;
constexpr double kHighestRate = 96000.0;
constexpr float kGainGlidePerSample = 0.001f;
constexpr float kGainGlidePerRun = 0.5f;
constexpr float kLargestHistoryValue = 1e6f;
/// Decays below this are flushed to zero before they reach the subnormal range.
constexpr float kSmallestHistoryValue = 1e-20f;
constexpr float kSubnormalOffset = 1e-40f;
constexpr auto kRestoreDuration = std::chrono::milliseconds(1);
constexpr float kReportedFalseLatency = 256.0f;
constexpr size_t kDeepestNesting = 64;
constexpr size_t kLeakedBytes = 64 * 1024;
constexpr size_t kRecursionFrameBytes = 2048;
constexpr float kSlowGlidePerSample = 1.0f / 22050.0f; // about half a second at 44.1 kHz
constexpr float kCubicShare = 1e-3f;
constexpr float kDitherLevel = 5e-5f;
constexpr float kTremoloDepth = 0.1f;
constexpr auto kSlowRun = std::chrono::milliseconds(1);
constexpr double kTwoPi = 6.283185307179586;
constexpr size_t kNoiseRepeats = 4000;

enum Port : uint32_t {
    kInLeft, kInRight, kOutLeft, kOutRight, kControl, kEnabled, kLatency, kGain, kFeedback, kDelay, kPortCount
};

struct Range {
    float minimum, maximum, start;
};
constexpr Range kGainRange{-24.0f, 12.0f, 0.0f};
constexpr Range kFeedbackRange{0.0f, 0.9f, 0.3f};
constexpr Range kDelayRange{1.0f, 100.0f, 20.0f};
constexpr Range kEnabledRange{0.0f, 1.0f, 1.0f};
constexpr Range kToneRange{0.0f, 0.99f, 0.0f};

/// What a library leaks when it keeps tables in globals and never frees them.
struct LoadTimeTable {
    LoadTimeTable() {
        if constexpr (kFault == Fault::lifecycle) {
            table = std::malloc(kLeakedBytes);
            std::memset(table, 1, kLeakedBytes);
        }
    }
    void* table = nullptr;
};
[[maybe_unused]] const LoadTimeTable gLoadTimeTable;

uint32_t gSharedWrite = 0; // the concurrency fault's shared state

struct ControlValue {
    Range range;
    float value = range.start;

    /// The port's value limited to the range; a value that is not finite is ignored.
    float read(const float* port) {
        if (port == nullptr) return value;
        if constexpr (kFault == Fault::controls) return value = *port;
        if constexpr (kFault == Fault::slowSettle || kFault == Fault::tremolo) {
            if (!std::isnan(*port)) value = std::clamp(*port, range.minimum, range.maximum);
            return value;
        }
        if (std::isfinite(*port)) value = std::clamp(*port, range.minimum, range.maximum);
        return value;
    }
};

struct Echo {
    double rate = 0.0;
    std::array<const float*, kChannels> in{};
    std::array<float*, kChannels> out{};
    const float* ports[kPortCount]{};
    float* latencyPort = nullptr;
    std::array<std::vector<float>, kChannels> line;
    uint32_t write = 0;
    float gain = 1.0f;
    float tone = kToneRange.start;
    std::array<float, kChannels> toneMemory{};
    ControlValue gainDb{kGainRange}, feedback{kFeedbackRange}, delayMs{kDelayRange}, enabled{kEnabledRange};
    LV2_URID toneKey = 0, stringType = 0;
    double restores = 0; // the state drift fault's count, saved after the tone
    std::array<char, 32> toneText{}; // the save race fault's saved text, rewritten by every run
    void* runScratch = nullptr;
    pthread_mutex_t tryLock = PTHREAD_MUTEX_INITIALIZER;
    bool muted = false;
    std::minstd_rand dither{std::random_device{}()};
    // The host features of `hostFeatures`: its gain comes from its worker.
    mirel::test::faulty::HostServices host;
    float requestedDb = NAN;
    float workedGain = 1.0f;
    bool inRun = false;
    bool hostBroken = false; // the host broke the worker's or the block length's rules
    double tremoloPhase = 0.0;
    double tremoloStep = 0.0; // per output sample: one cycle per delay time

    uint32_t& writePosition() { return kFault == Fault::concurrency ? gSharedWrite : write; }

    float history(float value) const {
        if constexpr (kFault == Fault::input) return value;
        const float size = std::fabs(value);
        return std::isfinite(value) && size <= kLargestHistoryValue && size >= kSmallestHistoryValue ? value : 0.0f;
    }

    float sample(uint32_t c, float x, uint32_t delay, float fb) {
        std::vector<float>& delayLine = line[c];
        const uint32_t size = uint32_t(delayLine.size());
        const uint32_t position = writePosition() % size;
        float wet = delayLine[(position + size - delay) % size];
        wet = toneMemory[c] = tone * toneMemory[c] + (1.0f - tone) * wet;
        delayLine[position] = history(x + fb * wet);
        return gain * 0.5f * (x + wet) + (kFault == Fault::denormal ? kSubnormalOffset : 0.0f);
    }

    /// The gain the glide heads for: computed here, or by the worker for `hostFeatures`.
    float gainTarget(float db) {
        if constexpr (kFault != Fault::hostFeatures) return std::pow(10.0f, db / 20.0f);
        if (db != requestedDb && host.schedule->schedule_work(host.schedule->handle, sizeof db, &db) == LV2_WORKER_SUCCESS) {
            requestedDb = db;
        }
        return workedGain;
    }

    float glide() const { return kFault == Fault::slowSettle ? kSlowGlidePerSample : kGainGlidePerSample; }

    /// The variants' last stage on each output sample.
    float finish(float y) {
        if constexpr (kFault == Fault::hugeInput) y -= kCubicShare * y * y * y;
        if constexpr (kFault == Fault::tremolo) {
            tremoloPhase = std::fmod(tremoloPhase + tremoloStep, kTwoPi);
            y *= 1.0f + kTremoloDepth * float(std::sin(tremoloPhase));
        }
        if constexpr (kFault == Fault::dither) {
            y += kDitherLevel * (2.0f * float(dither() - dither.min()) / float(dither.max() - dither.min()) - 1.0f);
        }
        if constexpr (kFault == Fault::hostFeatures) {
            if (hostBroken) y = NAN;
        }
        return muted ? 0.0f : y;
    }

    void quirksOfRun(uint32_t frames) {
        if constexpr (kFault == Fault::realtime || kFault == Fault::allocNoHardRT) {
            std::free(runScratch);
            runScratch = std::malloc(frames * sizeof(float) + 1);
        }
        if constexpr (kFault == Fault::trylock) {
            if (pthread_mutex_trylock(&tryLock) == 0) pthread_mutex_unlock(&tryLock);
        }
        if constexpr (kFault == Fault::slow) {
            // Busy, not asleep: sleeping in run() is a real-time fault of its own.
            const auto until = std::chrono::steady_clock::now() + kSlowRun;
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        if constexpr (kFault == Fault::hang) {
            volatile bool forever = ports[kGain] != nullptr && std::isnan(*ports[kGain]);
            while (forever) {
            }
        }
        if constexpr (kFault == Fault::hostFeatures) {
            hostBroken = hostBroken || frames != uint32_t(host.nominalBlockLength);
            inRun = true;
        }
        if constexpr (kFault == Fault::inputSilenced) {
            for (uint32_t c = 0; c < kChannels; ++c) {
                for (uint32_t i = 0; i < frames; ++i) muted = muted || !std::isfinite(in[c][i]);
            }
        }
    }

    void run(uint32_t frames) {
        if constexpr (kFault == Fault::saveRace) {
            std::strcpy(toneText.data(), "[being rewritten");
            runBlock(frames);
            std::snprintf(toneText.data(), toneText.size(), "[%f]", double(tone));
        } else {
            runBlock(frames);
        }
    }

    void runBlock(uint32_t frames) {
        quirksOfRun(frames);
        const float targetGain = gainTarget(gainDb.read(ports[kGain]));
        const float fb = feedback.read(ports[kFeedback]);
        const auto delay = uint32_t(std::lround(delayMs.read(ports[kDelay]) * 0.001 * rate));
        tremoloStep = kTwoPi / double(std::max(delay, 1u) * kChannels);
        const bool bypassed = enabled.read(ports[kEnabled]) < 0.5f;
        if (latencyPort != nullptr) *latencyPort = kFault == Fault::latency ? kReportedFalseLatency : 0.0f;
        if constexpr (kFault == Fault::blockSize) gain += kGainGlidePerRun * (targetGain - gain);
        if constexpr (kFault == Fault::aliasing) {
            const uint32_t start = writePosition();
            for (uint32_t c = 0; c < kChannels; ++c) {
                writePosition() = start;
                for (uint32_t i = 0; i < frames; ++i, ++writePosition()) {
                    out[c][i] = bypassed ? in[c][i] : finish(sample(c, in[c][i], delay, fb));
                }
            }
            return;
        }
        for (uint32_t i = 0; i < frames; ++i, ++writePosition()) {
            if constexpr (kFault != Fault::blockSize) gain += glide() * (targetGain - gain);
            // Every channel's input is read before any output is written: outputs may share
            // the inputs' buffers.
            std::array<float, kChannels> x{};
            for (uint32_t c = 0; c < kChannels; ++c) x[c] = in[c][i];
            for (uint32_t c = 0; c < kChannels; ++c) {
                const float y = finish(sample(c, x[c], delay, fb));
                out[c][i] = bypassed ? x[c] : y;
            }
        }
    }

    void activate() {
        for (auto& delayLine : line) std::fill(delayLine.begin(), delayLine.end(), 0.0f);
        toneMemory.fill(0.0f);
        write = 0;
        gain = kFault == Fault::blockSize ? 0.0f : std::pow(10.0f, gainDb.value / 20.0f);
        workedGain = gain;
        requestedDb = gainDb.value;
        muted = false;
        tremoloPhase = 0.0;
        if constexpr (kFault == Fault::noisy) mirel::test::faulty::printChatter("activate", kNoiseRepeats);
    }
};

// ---- The tone state: "[0.5]", a list whose first number is the tone ----------------------------

struct ToneParser {
    const char* text;
    size_t depth = 0;
    bool failed = false;
    double first = NAN;
    double second = 0;
    size_t numbers = 0;

    void skipSpaces() {
        while (*text == ' ') ++text;
    }
    void list() {
        if constexpr (kFault == Fault::stateCrash) {
            // A large frame per level, as a general decoder's recursion has.
            volatile char frame[kRecursionFrameBytes];
            frame[0] = *text;
            if (frame[0] == '\0') failed = true;
        } else if (++depth > kDeepestNesting) {
            failed = true;
            return;
        }
        ++text; // '['
        while (!failed) {
            skipSpaces();
            if (*text == ']') {
                ++text;
                break;
            }
            if (*text == '[') {
                list();
            } else {
                char* end = nullptr;
                const double number = std::strtod(text, &end);
                if (end == text) failed = true;
                if (std::isnan(first)) first = number;
                if (++numbers == 2) second = number;
                text = end;
            }
            skipSpaces();
            if (*text == ',') ++text;
        }
        --depth;
    }
};

/// The tone in `text`, or nothing when the text is not a list starting with a usable number.
bool parseTone(const char* text, size_t size, float& tone, double& second) {
    if (size == 0 || text[size - 1] != '\0' || text[0] != '[') return false;
    ToneParser parser{text};
    parser.list();
    if (parser.failed || std::isnan(parser.first)) return false;
    second = parser.second;
    if constexpr (kFault == Fault::stateLoss) {
        tone = float(parser.first);
        return true;
    }
    if (!(parser.first >= kToneRange.minimum && parser.first <= kToneRange.maximum)) return false;
    tone = float(parser.first);
    return true;
}

/// `hostFeatures` keeps its tone in a file of its own, made with state:makePath and saved as
/// the abstract path state:mapPath gives: the property is the path.
std::string savedFile(Echo& echo, const std::string& text, const LV2_Feature* const* features) {
    using mirel::test::faulty::findFeature;
    const auto* mapPath = static_cast<const LV2_State_Map_Path*>(findFeature(features, LV2_STATE__mapPath));
    const auto* freePath = static_cast<const LV2_State_Free_Path*>(findFeature(features, LV2_STATE__freePath));
    if (mapPath == nullptr) return {};
    // Named by what it holds: saving the same state again gives the same path.
    const std::string name = "tone-" + std::to_string(std::hash<std::string>{}(text)) + ".txt";
    char* path = echo.host.makePath->path(echo.host.makePath->handle, name.c_str());
    std::ofstream(path) << text;
    char* abstract = mapPath->abstract_path(mapPath->handle, path);
    const std::string result = abstract;
    if (freePath != nullptr) {
        freePath->free_path(freePath->handle, path);
        freePath->free_path(freePath->handle, abstract);
    }
    return result;
}

/// The text of the file an abstract path names; empty when there is none.
std::string restoredFile(const char* abstract, const LV2_Feature* const* features) {
    using mirel::test::faulty::findFeature;
    const auto* mapPath = static_cast<const LV2_State_Map_Path*>(findFeature(features, LV2_STATE__mapPath));
    if (mapPath == nullptr) return {};
    char* path = mapPath->absolute_path(mapPath->handle, abstract);
    std::string text;
    std::getline(std::ifstream(path), text);
    std::free(path);
    return text;
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const* features) {
    Echo& echo = *static_cast<Echo*>(handle);
    std::string text = "[" + std::to_string(echo.tone) + "]";
    if constexpr (kFault == Fault::stateDrift) text = "[" + std::to_string(echo.tone) + "," + std::to_string(echo.restores) + "]";
    if constexpr (kFault == Fault::saveRace) {
        if (echo.toneText[0] != '\0') text = echo.toneText.data();
    }
    if constexpr (kFault == Fault::hostFeatures) text = savedFile(echo, text, features);
    return store(state, echo.toneKey, text.c_str(), text.size() + 1, echo.stringType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const* features) {
    Echo& echo = *static_cast<Echo*>(handle);
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* value = retrieve(state, echo.toneKey, &size, &type, &flags);
    if (value != nullptr && type == echo.stringType && size != 0 && static_cast<const char*>(value)[size - 1] == '\0') {
        std::string text(static_cast<const char*>(value));
        if constexpr (kFault == Fault::hostFeatures) text = restoredFile(text.c_str(), features);
        float tone = echo.tone;
        double second = 0;
        if (parseTone(text.c_str(), text.size() + 1, tone, second)) {
            echo.tone = tone;
            echo.restores = second + 1;
        }
    }
    if constexpr (kFault == Fault::restoreRace) {
        // Keeps the capacity, so nothing is freed, but a run meanwhile finds an empty line.
        for (auto& delayLine : echo.line) {
            const size_t length = delayLine.size();
            delayLine.clear();
            std::this_thread::sleep_for(kRestoreDuration);
            delayLine.resize(length, 0.0f);
        }
    }
    return LV2_STATE_SUCCESS;
}

// ---- The worker of `hostFeatures`: decibels to a linear gain, off the render thread ------------

LV2_Worker_Status work(LV2_Handle, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                       const void* data) {
    if (size != sizeof(float)) return LV2_WORKER_ERR_UNKNOWN;
    const float linear = std::pow(10.0f, *static_cast<const float*>(data) / 20.0f);
    return respond(handle, sizeof linear, &linear);
}

// Render thread: between run() and end_run.
LV2_Worker_Status workResponse(LV2_Handle instance, uint32_t size, const void* body) {
    Echo& echo = *static_cast<Echo*>(instance);
    echo.hostBroken = echo.hostBroken || !echo.inRun || size != sizeof(float);
    if (size == sizeof(float)) std::memcpy(&echo.workedGain, body, sizeof(float));
    return LV2_WORKER_SUCCESS;
}

// Render thread: after run() and its responses.
LV2_Worker_Status endRun(LV2_Handle instance) {
    Echo& echo = *static_cast<Echo*>(instance);
    echo.hostBroken = echo.hostBroken || !echo.inRun;
    echo.inRun = false;
    return LV2_WORKER_SUCCESS;
}

// ---- LV2 entry points ---------------------------------------------------------------------------

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    if (kFault == Fault::instantiate && rate > kHighestRate) return nullptr;
    const LV2_URID_Map* map = nullptr;
    for (size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>(features[i]->data);
    }
    if (map == nullptr) return nullptr;
    if constexpr (kFault == Fault::locale) std::setlocale(LC_NUMERIC, "C");
    mirel::test::faulty::HostServices host;
    if (kFault == Fault::hostFeatures && !host.read(features, *map)) return nullptr;
    if constexpr (kFault == Fault::threads) {
        mirel::test::faulty::BackgroundLock::instance().startOnce();
        mirel::test::faulty::BackgroundLock::instance().pass();
    }
    if constexpr (kFault == Fault::noisy) mirel::test::faulty::printChatter("instantiate", kNoiseRepeats);
    if constexpr (kFault == Fault::dependencyLeak) mirel::test::faulty::touchLeakyLibrary();
    auto* echo = new (std::nothrow) Echo;
    if (echo == nullptr) return nullptr;
    echo->host = host;
    echo->rate = rate;
    for (auto& delayLine : echo->line) delayLine.assign(size_t(std::ceil(kLongestDelaySeconds * rate)) + 1, 0.0f);
    echo->toneKey = map->map(map->handle, kToneUri);
    echo->stringType = map->map(map->handle, LV2_ATOM__String);
    return echo;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    Echo& echo = *static_cast<Echo*>(handle);
    if (port < kChannels) echo.in[port] = static_cast<const float*>(data);
    else if (port < 2 * kChannels) echo.out[port - kChannels] = static_cast<float*>(data);
    else if (port == kLatency) echo.latencyPort = static_cast<float*>(data);
    if (port < kPortCount) echo.ports[port] = static_cast<const float*>(data);
}

void activate(LV2_Handle handle) { static_cast<Echo*>(handle)->activate(); }
void run(LV2_Handle handle, uint32_t frames) { static_cast<Echo*>(handle)->run(frames); }
void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) {
    if constexpr (kFault == Fault::noisy) mirel::test::faulty::printChatter("cleanup", kNoiseRepeats);
    Echo* echo = static_cast<Echo*>(handle);
    std::free(echo->runScratch);
    delete echo;
}

const void* extensionData(const char* uri) {
    static const LV2_State_Interface kState{save, restore};
    static const LV2_Worker_Interface kWorker{work, workResponse, endRun};
    if (kFault == Fault::hostFeatures && std::strcmp(uri, LV2_WORKER__interface) == 0) return &kWorker;
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kState : nullptr;
}

const LV2_Descriptor kDescriptor{kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup,
                                 extensionData};
const LV2_Descriptor kHiddenDescriptor{kHiddenUri, instantiate, connectPort, activate, run, deactivate, cleanup,
                                       extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    if (index == 0) return &kDescriptor;
    return kFault == Fault::exports && index == 1 ? &kHiddenDescriptor : nullptr;
}
