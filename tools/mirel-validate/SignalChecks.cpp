// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/SignalChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mirel::validate {

Signal noise(uint32_t channels, size_t frames, std::mt19937& random) {
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    Signal signal(std::max(channels, kLeastChannels), std::vector<float>(frames));
    for (auto& channel : signal) {
        for (float& value : channel) value = sample(random);
    }
    return signal;
}

Signal silence(uint32_t channels, size_t frames) {
    return Signal(std::max(channels, kLeastChannels), std::vector<float>(frames, 0.0f));
}

Signal slice(const Signal& signal, size_t from, size_t to) {
    Signal part;
    for (const auto& channel : signal) part.emplace_back(channel.begin() + ptrdiff_t(from), channel.begin() + ptrdiff_t(to));
    return part;
}

size_t framesOf(const Signal& signal) { return signal.empty() ? 0 : signal[0].size(); }

uint32_t framesAt(double seconds, double sampleRate) { return uint32_t(std::lround(seconds * sampleRate)); }

namespace {
template <typename Predicate>
std::optional<SamplePosition> firstWhere(const Signal& signal, size_t from, Predicate predicate) {
    std::optional<SamplePosition> first;
    for (uint32_t c = 0; c < signal.size(); ++c) {
        for (size_t i = from; i < signal[c].size(); ++i) {
            if (!predicate(signal[c][i])) continue;
            if (!first || i < first->frame) first = SamplePosition{c, i, signal[c][i]};
            break;
        }
    }
    return first;
}
} // namespace

std::optional<SamplePosition> firstNonFinite(const Signal& signal, size_t from) {
    return firstWhere(signal, from, [](float value) { return !std::isfinite(value); });
}

std::optional<SamplePosition> firstBeyond(const Signal& signal, float bound, size_t from) {
    return firstWhere(signal, from, [bound](float value) { return !(std::fabs(value) <= bound); });
}

SamplePosition largestDifference(const Signal& a, const Signal& b, size_t from) {
    SamplePosition largest;
    for (uint32_t c = 0; c < std::min(a.size(), b.size()); ++c) {
        const size_t frames = std::min(a[c].size(), b[c].size());
        for (size_t i = from; i < frames; ++i) {
            const float difference = std::fabs(a[c][i] - b[c][i]);
            const bool bothNaN = std::isnan(a[c][i]) && std::isnan(b[c][i]);
            if (!bothNaN && !(difference <= largest.value)) {
                largest = {c, i, std::isnan(difference) ? INFINITY : difference};
            }
        }
    }
    return largest;
}

float peak(const Signal& signal, size_t from) {
    float largest = 0.0f;
    for (const auto& channel : signal) {
        for (size_t i = from; i < channel.size(); ++i) largest = std::max(largest, std::fabs(channel[i]));
    }
    return largest;
}

double rms(const Signal& signal, size_t from) {
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : signal) {
        for (size_t i = from; i < channel.size(); ++i) sum += double(channel[i]) * double(channel[i]);
        count += channel.size() > from ? channel.size() - from : 0;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / double(count));
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string describe(const SamplePosition& position) {
    return numberText(position.value) + " at frame " + std::to_string(position.frame) + " of channel " +
           std::to_string(position.channel);
}

} // namespace mirel::validate
