// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// locale: the plug-in leaves the process's locale as the host set it, through instantiation,
// activation, runs, state saves and restores, deactivation and cleanup. A plug-in that sets
// LC_NUMERIC (often to "C", for reading numbers) changes how the whole host reads and writes
// its numbers. The host starts from a locale other than the default "C", so that a plug-in that
// switches to "C" is seen too.
#include "mirel-validate/ValidationBattery.h"

#include "mirel-validate/SignalChecks.h"

#include <clocale>
#include <string>

namespace mirel::validate {

namespace {

/// Locales tried for the host's own, in turn; "C" when none is installed.
constexpr const char* kHostLocales[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};
constexpr double kRunSeconds = 0.1;

struct Category {
    int id;
    const char* name;
};
constexpr Category kCategories[] = {{LC_CTYPE, "LC_CTYPE"},   {LC_NUMERIC, "LC_NUMERIC"},   {LC_TIME, "LC_TIME"},
                                    {LC_COLLATE, "LC_COLLATE"}, {LC_MONETARY, "LC_MONETARY"}, {LC_MESSAGES, "LC_MESSAGES"}};

std::string localeOf(int category) {
    const char* locale = std::setlocale(category, nullptr);
    return locale != nullptr ? locale : "";
}

/// The categories that are no longer `expected`, as "LC_NUMERIC to \"C\"".
std::string changes(const std::string& expected) {
    std::string text;
    for (const Category& category : kCategories) {
        const std::string now = localeOf(category.id);
        if (now != expected) text += std::string(text.empty() ? "" : ", ") + category.name + " to \"" + now + "\"";
    }
    return text;
}

/// Sets the host's own locale: the first of `kHostLocales` installed, else "C".
std::string hostLocale() {
    for (const char* locale : kHostLocales) {
        if (std::setlocale(LC_ALL, locale) != nullptr) return localeOf(LC_CTYPE);
    }
    return localeOf(LC_CTYPE);
}

} // namespace

TestOutcome testLocale(ValidationContext& context) {
    const std::string expected = hostLocale();
    std::string changedBy;
    std::string found;
    const auto check = [&](const char* step) {
        if (!changedBy.empty()) return;
        found = changes(expected);
        if (!found.empty()) changedBy = step;
    };
    {
        context.note("instantiating");
        auto instance = context.activeInstance();
        check("instantiate or activate");
        context.note("running");
        instance->process(noise(instance->inputChannels(), framesAt(kRunSeconds, kTestSampleRate), context.random()),
                          kReferenceBlock);
        check("run");
        context.note("saving and restoring the state");
        const lv2host::PluginState state = instance->saveState();
        check("state save");
        instance->restoreState(state);
        check("state restore");
        instance->deactivate();
        check("deactivate");
    }
    check("cleanup");
    if (!changedBy.empty()) {
        return TestOutcome::fail(changedBy + " changed the process's locale from \"" + expected + "\": " + found);
    }
    return TestOutcome::pass("the locale stays \"" + expected + "\"");
}

} // namespace mirel::validate
