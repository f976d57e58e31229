// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "bridge/BridgeMessageCodec.h"

#include "bridge/BridgeSharedBlock.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>
#include <vector>

namespace mirel::host {

namespace {

/// How much of a refused message its reason quotes.
constexpr size_t kQuotedBytes = 40;
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !isSpace(text[at])) ++at;
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

/// The words from `first` on, joined by single spaces.
std::string joinedFrom(const std::vector<std::string_view>& words, size_t first) {
    std::string joined;
    for (size_t i = first; i < words.size(); ++i) {
        if (!joined.empty()) joined += ' ';
        joined += words[i];
    }
    return joined;
}

/// The start of `text` as printable characters, for a reason to quote.
std::string quoted(std::string_view text) {
    std::string shown = "\"";
    for (const char c : text.substr(0, kQuotedBytes)) shown += (c >= kFirstPrintable && c <= kLastPrintable) ? c : '?';
    return shown + (text.size() > kQuotedBytes ? "...\"" : "\"");
}

template <typename Number> std::optional<Number> numberIn(std::string_view word) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

std::string numberText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

/// Reads the words of one message in turn; the first that does not parse is the fault.
class WordReader {
public:
    WordReader(std::string_view text, const std::vector<std::string_view>& words) : mText(text), mWords(words) {}

    template <typename Number> Number number(const char* what) {
        if (!mFault.empty()) return Number{};
        const std::optional<Number> value = mNext < mWords.size() ? numberIn<Number>(mWords[mNext]) : std::nullopt;
        ++mNext;
        if (!value) mFault = quoted(mText) + ": " + what + " is missing or not a number in range";
        return value.value_or(Number{});
    }
    /// A fault when there are words left (and the message has no free text at its end).
    void end() {
        if (mFault.empty() && mNext < mWords.size()) mFault = quoted(mText) + ": words after its end";
    }
    const std::string& fault() const { return mFault; }

private:
    std::string_view mText;
    const std::vector<std::string_view>& mWords;
    size_t mNext = 1;
    std::string mFault;
};

template <typename Message> Decoded<Message> result(Message message, const WordReader& reader) {
    if (!reader.fault().empty()) return {std::nullopt, reader.fault()};
    return {std::move(message), {}};
}

template <typename Message> Decoded<Message> refused(std::string_view text, const std::string& why) {
    return {std::nullopt, quoted(text) + ": " + why};
}

} // namespace

std::string encodeMessage(const HostMessage& message) {
    if (const auto* set = std::get_if<SetControlMessage>(&message))
        return "set " + std::to_string(set->port) + " " + numberText(set->value);
    if (const auto* ping = std::get_if<PingMessage>(&message)) return "ping " + std::to_string(ping->number);
    return "quit";
}

std::string encodeMessage(const BridgeMessage& message) {
    if (const auto* parameter = std::get_if<ParameterMessage>(&message))
        return "parameter " + std::to_string(parameter->port) + " " + numberText(parameter->minimum) + " " +
               numberText(parameter->maximum) + " " + numberText(parameter->defaultValue) + " " +
               numberText(parameter->value) + " " + parameter->name;
    if (const auto* loaded = std::get_if<LoadedMessage>(&message))
        return "loaded " + std::to_string(loaded->channels) + (loaded->editor ? " 1" : " 0");
    if (const auto* failed = std::get_if<FailedMessage>(&message)) return "failed " + failed->reason;
    if (const auto* size = std::get_if<EditorSizeMessage>(&message))
        return "editor-size " + std::to_string(size->width) + " " + std::to_string(size->height);
    return "pong " + std::to_string(std::get<PongMessage>(message).number);
}

Decoded<HostMessage> decodeHostMessage(std::string_view text) {
    const std::vector<std::string_view> words = wordsOf(text);
    if (words.empty()) return refused<HostMessage>(text, "an empty message");
    WordReader reader(text, words);
    if (words[0] == "set") {
        SetControlMessage set;
        set.port = reader.number<uint32_t>("the port");
        set.value = reader.number<float>("the value");
        reader.end();
        return result<HostMessage>(set, reader);
    }
    if (words[0] == "ping") {
        const PingMessage ping{reader.number<uint64_t>("the ping's number")};
        reader.end();
        return result<HostMessage>(ping, reader);
    }
    if (words[0] == "quit") {
        reader.end();
        return result<HostMessage>(QuitMessage{}, reader);
    }
    return refused<HostMessage>(text, "not a message the bridge knows");
}

Decoded<BridgeMessage> decodeBridgeMessage(std::string_view text) {
    const std::vector<std::string_view> words = wordsOf(text);
    if (words.empty()) return refused<BridgeMessage>(text, "an empty message");
    WordReader reader(text, words);
    const std::string_view kind = words[0];
    if (kind == "parameter") {
        ParameterMessage parameter;
        parameter.port = reader.number<uint32_t>("the port");
        parameter.minimum = reader.number<float>("the minimum");
        parameter.maximum = reader.number<float>("the maximum");
        parameter.defaultValue = reader.number<float>("the default");
        parameter.value = reader.number<float>("the value");
        parameter.name = joinedFrom(words, 6);
        return result<BridgeMessage>(std::move(parameter), reader);
    }
    if (kind == "loaded") {
        const auto channels = reader.number<uint32_t>("the channel count");
        const auto editor = reader.number<uint32_t>("the editor flag");
        reader.end();
        if (reader.fault().empty() && (channels == 0 || channels > kMaxBridgeChannels || editor > 1))
            return refused<BridgeMessage>(text, "channels or editor flag out of range");
        return result<BridgeMessage>(LoadedMessage{channels, editor == 1}, reader);
    }
    if (kind == "failed") return {FailedMessage{joinedFrom(words, 1)}, {}};
    if (kind == "editor-size") {
        const auto width = reader.number<int32_t>("the width");
        const auto height = reader.number<int32_t>("the height");
        reader.end();
        if (reader.fault().empty() && (width <= 0 || height <= 0 || width > kLargestEditorSide || height > kLargestEditorSide))
            return refused<BridgeMessage>(text, "an editor size out of range");
        return result<BridgeMessage>(EditorSizeMessage{width, height}, reader);
    }
    if (kind == "pong") {
        const PongMessage pong{reader.number<uint64_t>("the pong's number")};
        reader.end();
        return result<BridgeMessage>(pong, reader);
    }
    return refused<BridgeMessage>(text, "not a message the application knows");
}

} // namespace mirel::host
