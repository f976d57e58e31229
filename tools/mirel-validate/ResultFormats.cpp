// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ResultFormats.h"

#include "mirel-validate/ValidationBattery.h"

#include <algorithm>
#include <sstream>

namespace mirel::validate {

namespace {

constexpr const char* kCannotTestCell = "-";
constexpr int kSecondsPrecision = 1;
constexpr double kMillisecondsPerSecond = 1000.0;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(kSecondsPrecision);
    text << seconds << " s";
    return text.str();
}

std::string indented(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    std::string result;
    for (std::string line; std::getline(lines, line);) result += prefix + line + "\n";
    return result;
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default:
            // Control characters other than tab and newline are not allowed in XML.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') escaped += "?";
            else escaped += c;
        }
    }
    return escaped;
}

/// "all 9 tests", "1 of 9 tests failed: audio" and the like.
std::string resultText(const PluginResult& plugin) {
    const std::string total = std::to_string(plugin.tests.size());
    const std::vector<std::string> failed = plugin.failedTests();
    const std::vector<std::string> slow = plugin.slowTests();
    std::string text = failed.empty() ? "all " + total + " tests"
                                      : std::to_string(failed.size()) + " of " + total + " tests failed: " + joined(failed);
    if (!slow.empty()) text += (failed.empty() ? " without a failure; " : "; ") + std::string("slow: ") + joined(slow);
    return text;
}

std::string pluginVerdict(const PluginResult& plugin) {
    if (!plugin.cannotTest.empty()) return "cannot test: requires " + plugin.cannotTest;
    return std::string(plugin.failed() ? "FAIL" : "PASS") + " (" + resultText(plugin) + ")";
}

class TextPrinter : public ResultPrinter {
public:
    TextPrinter(const ValidateOptions& options, size_t pluginCount) : mOptions(options), mCount(pluginCount) {}

    void pluginStarted(const std::string& uri) override {
        ++mIndex;
        if (mOptions.all) return;
        std::printf("plug-in: %s, level %d, seed %u\n", uri.c_str(), mOptions.level, mOptions.seed);
        std::fflush(stdout);
    }

    void testFinished(const TestResult& test) override {
        if (mOptions.all && !mOptions.verbose) return;
        // A skipped test's line reads as a sentence ("editor: skipped (no display)"): it has no verdict.
        std::string text = test.name + ": " + (test.outcome.skipped ? std::string("skipped") : verdictWord(test.outcome));
        if (!test.outcome.detail.empty()) text += " (" + test.outcome.detail + ")";
        text += "\n";
        for (const std::string& warning : test.outcome.warnings) text += "  warning: " + warning + "\n";
        for (const std::string& note : test.outcome.notes) text += "  note: " + note + "\n";
        if (!test.output.empty()) {
            text += mOptions.verbose ? "  output of the plug-in:\n" + indented(test.output, "  | ")
                                     : "  the plug-in printed " + std::to_string(test.outputBytes) +
                                           " bytes (--verbose shows them)\n";
        }
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }

    void pluginFinished(const PluginResult& plugin) override {
        if (mOptions.all) {
            std::printf("[%zu/%zu] %s: %s, %s\n", mIndex, mCount, plugin.uri.c_str(), pluginVerdict(plugin).c_str(),
                        secondsText(plugin.seconds).c_str());
        } else if (!plugin.cannotTest.empty()) {
            std::printf("cannot test: requires %s\n", plugin.cannotTest.c_str());
        } else {
            std::printf("result: %s\n", pluginVerdict(plugin).c_str());
        }
        std::fflush(stdout);
    }

    void allFinished(const std::vector<PluginResult>& plugins) override {
        if (mOptions.all) std::fputs(summaryTable(plugins).c_str(), stdout);
    }

private:
    const ValidateOptions& mOptions;
    size_t mCount;
    size_t mIndex = 0;
};

/// The progress line of --all for machine-readable formats: on standard error.
void progressLine(size_t index, size_t count, const PluginResult& plugin) {
    std::fprintf(stderr, "[%zu/%zu] %s: %s, %s\n", index, count, plugin.uri.c_str(), pluginVerdict(plugin).c_str(),
                 secondsText(plugin.seconds).c_str());
}

std::string yamlQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

class TapPrinter : public ResultPrinter {
public:
    TapPrinter(const ValidateOptions& options, size_t pluginCount) : mOptions(options), mCount(pluginCount) {
        std::printf("TAP version 13\n");
    }

    void pluginStarted(const std::string& uri) override {
        ++mIndex;
        mUri = uri;
        std::printf("# plug-in: %s, level %d, seed %u\n", uri.c_str(), mOptions.level, mOptions.seed);
    }

    void testFinished(const TestResult& test) override {
        const std::string name = mOptions.all ? mUri + " " + test.name : test.name;
        std::string line = std::string(test.outcome.passed ? "ok " : "not ok ") + std::to_string(++mNumber) + " - " + name;
        if (test.outcome.slow) line += " # TODO slow: " + test.outcome.detail;
        if (test.outcome.skipped) line += " # SKIP " + test.outcome.detail;
        std::printf("%s\n  ---\n", line.c_str());
        std::printf("  message: %s\n", yamlQuoted(test.outcome.detail).c_str());
        std::printf("  duration_ms: %.0f\n", test.seconds * kMillisecondsPerSecond);
        printList("warnings", test.outcome.warnings);
        printList("notes", test.outcome.notes);
        if (mOptions.verbose && !test.output.empty()) std::printf("  output: |\n%s", indented(test.output, "    ").c_str());
        std::printf("  ...\n");
        std::fflush(stdout);
    }

    void pluginFinished(const PluginResult& plugin) override {
        if (!plugin.cannotTest.empty()) {
            std::printf("ok %zu - %s # SKIP cannot test: requires %s\n", ++mNumber, plugin.uri.c_str(),
                        plugin.cannotTest.c_str());
        }
        if (mOptions.all) progressLine(mIndex, mCount, plugin);
        std::fflush(stdout);
    }

    void allFinished(const std::vector<PluginResult>&) override { std::printf("1..%zu\n", mNumber); }

private:
    static void printList(const char* key, const std::vector<std::string>& items) {
        if (items.empty()) return;
        std::printf("  %s:\n", key);
        for (const std::string& item : items) std::printf("    - %s\n", yamlQuoted(item).c_str());
    }

    const ValidateOptions& mOptions;
    size_t mCount;
    size_t mIndex = 0;
    size_t mNumber = 0;
    std::string mUri;
};

class JUnitPrinter : public ResultPrinter {
public:
    JUnitPrinter(const ValidateOptions& options, size_t pluginCount) : mOptions(options), mCount(pluginCount) {}

    void pluginStarted(const std::string&) override { ++mIndex; }
    void testFinished(const TestResult&) override {}
    void pluginFinished(const PluginResult& plugin) override {
        if (mOptions.all) progressLine(mIndex, mCount, plugin);
    }

    void allFinished(const std::vector<PluginResult>& plugins) override {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"mirel-validate\">\n";
        for (const PluginResult& plugin : plugins) xml += suite(plugin);
        xml += "</testsuites>\n";
        std::fputs(xml.c_str(), stdout);
    }

private:
    std::string suite(const PluginResult& plugin) const {
        const std::string uri = xmlEscaped(plugin.uri);
        std::string xml = "  <testsuite name=\"" + uri + "\" tests=\"" +
                          std::to_string(std::max<size_t>(plugin.tests.size(), 1)) + "\" failures=\"" +
                          std::to_string(plugin.failedTests().size()) + "\" skipped=\"" +
                          std::to_string(plugin.cannotTest.empty() ? plugin.slowTests().size() + plugin.skippedTests().size() : 1) + "\" time=\"" +
                          std::to_string(plugin.seconds) + "\">\n";
        if (!plugin.cannotTest.empty()) {
            xml += "    <testcase classname=\"" + uri + "\" name=\"all\"><skipped message=\"cannot test: requires " +
                   xmlEscaped(plugin.cannotTest) + "\"/></testcase>\n";
        }
        for (const TestResult& test : plugin.tests) {
            xml += "    <testcase classname=\"" + uri + "\" name=\"" + xmlEscaped(test.name) + "\" time=\"" +
                   std::to_string(test.seconds) + "\">\n";
            const std::string detail = xmlEscaped(test.outcome.detail);
            if (!test.outcome.passed) xml += "      <failure message=\"" + detail + "\">" + detail + "</failure>\n";
            if (test.outcome.slow) xml += "      <skipped message=\"slow: " + detail + "\"/>\n";
            if (test.outcome.skipped) xml += "      <skipped message=\"" + detail + "\"/>\n";
            std::string out;
            for (const std::string& warning : test.outcome.warnings) out += "warning: " + warning + "\n";
            for (const std::string& note : test.outcome.notes) out += "note: " + note + "\n";
            out += test.output;
            if (!out.empty()) xml += "      <system-out>" + xmlEscaped(out) + "</system-out>\n";
            xml += "    </testcase>\n";
        }
        return xml + "  </testsuite>\n";
    }

    const ValidateOptions& mOptions;
    size_t mCount;
    size_t mIndex = 0;
};

std::vector<std::string> testNames() {
    std::vector<std::string> names;
    for (const ValidationTest& test : validationBattery()) names.emplace_back(test.name);
    return names;
}

const TestResult* findTest(const PluginResult& plugin, const std::string& name) {
    for (const TestResult& test : plugin.tests) {
        if (test.name == name) return &test;
    }
    return nullptr;
}

std::string cellText(const PluginResult& plugin, const std::string& name) {
    const TestResult* test = findTest(plugin, name);
    return test != nullptr ? verdictWord(test->outcome) : kCannotTestCell;
}

std::string padded(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

} // namespace

std::string verdictWord(const TestOutcome& outcome) {
    if (outcome.slow) return "SLOW";
    if (outcome.skipped) return "SKIP";
    if (!outcome.passed) return "FAIL";
    return outcome.warnings.empty() ? "PASS" : "WARN";
}

std::unique_ptr<ResultPrinter> makePrinter(const ValidateOptions& options, size_t pluginCount) {
    switch (options.format) {
    case OutputFormat::tap: return std::make_unique<TapPrinter>(options, pluginCount);
    case OutputFormat::junit: return std::make_unique<JUnitPrinter>(options, pluginCount);
    case OutputFormat::text: break;
    }
    return std::make_unique<TextPrinter>(options, pluginCount);
}

std::string summaryTable(const std::vector<PluginResult>& plugins) {
    const std::vector<std::string> names = testNames();
    size_t uriWidth = std::string("plug-in").size();
    for (const PluginResult& plugin : plugins) uriWidth = std::max(uriWidth, plugin.uri.size());
    std::string table = "\n" + padded("plug-in", uriWidth);
    for (const std::string& name : names) table += "  " + name;
    table += "  time\n";
    size_t failed = 0, cannotTest = 0;
    for (const PluginResult& plugin : plugins) {
        table += padded(plugin.uri, uriWidth);
        for (const std::string& name : names) table += "  " + padded(cellText(plugin, name), name.size());
        table += "  " + (plugin.cannotTest.empty() ? secondsText(plugin.seconds) : "cannot test: requires " + plugin.cannotTest) + "\n";
        failed += plugin.failed() ? 1 : 0;
        cannotTest += plugin.cannotTest.empty() ? 0 : 1;
    }
    table += std::to_string(plugins.size()) + " plug-ins: " + std::to_string(plugins.size() - failed - cannotTest) +
             " passed, " + std::to_string(failed) + " failed, " + std::to_string(cannotTest) + " cannot be tested\n";
    return table;
}

std::string summaryPage(const std::vector<PluginResult>& plugins, const ValidateOptions& options) {
    const std::vector<std::string> names = testNames();
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>mirel-validate</title>\n"
                       "<style>body{font-family:sans-serif}td,th{padding:2px 8px;text-align:left}"
                       ".PASS{background:#cfc}.WARN{background:#ffc}.FAIL{background:#fcc}.SLOW{background:#ddf}.SKIP{background:#eee}"
                       "pre{background:#eee;padding:4px}</style></head><body>\n<h1>mirel-validate</h1>\n<p>level " +
                       std::to_string(options.level) + ", seed " + std::to_string(options.seed) +
                       "</p>\n<table>\n<tr><th>plug-in</th>";
    for (const std::string& name : names) page += "<th>" + xmlEscaped(name) + "</th>";
    page += "<th>time</th></tr>\n";
    std::string reasons;
    for (size_t p = 0; p < plugins.size(); ++p) {
        const PluginResult& plugin = plugins[p];
        page += "<tr><td>" + xmlEscaped(plugin.uri) + "</td>";
        for (size_t t = 0; t < names.size(); ++t) {
            const TestResult* test = findTest(plugin, names[t]);
            const std::string word = cellText(plugin, names[t]);
            if (test == nullptr || word == "PASS") {
                page += "<td class=\"" + word + "\">" + word + "</td>";
                continue;
            }
            if (test->outcome.skipped) {
                page += "<td class=\"SKIP\" title=\"" + xmlEscaped(test->outcome.detail) + "\">SKIP</td>";
                continue;
            }
            const std::string anchor = "r" + std::to_string(p) + "-" + std::to_string(t);
            page += "<td class=\"" + word + "\"><a href=\"#" + anchor + "\">" + word + "</a></td>";
            reasons += "<h3 id=\"" + anchor + "\">" + xmlEscaped(plugin.uri + ": " + test->name) + ": " + word + "</h3>\n<p>" +
                       xmlEscaped(test->outcome.detail) + "</p>\n";
            for (const std::string& warning : test->outcome.warnings) reasons += "<p>warning: " + xmlEscaped(warning) + "</p>\n";
            if (!test->output.empty()) reasons += "<pre>" + xmlEscaped(test->output) + "</pre>\n";
        }
        page += "<td>" + xmlEscaped(plugin.cannotTest.empty() ? secondsText(plugin.seconds)
                                                              : "cannot test: requires " + plugin.cannotTest) +
                "</td></tr>\n";
    }
    return page + "</table>\n" + reasons + "</body></html>\n";
}

} // namespace mirel::validate
