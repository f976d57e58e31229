// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "app/MirelOptions.h"

#include "ui/DisplayScale.h"
#include "text/NumberText.h"

namespace mirel::host {

namespace {
constexpr int kLowestValidationLevel = 1;
constexpr int kHighestValidationLevel = 10;
const char* const kAudioApis[] = {"jack", "pulse", "alsa"};
} // namespace

const char* mirelHelpText() {
    return "Usage: Mirel [options]\n"
           "\n"
           "Loads the Mirel effect (component aufx mirl Zvel) out of process, shows its editor, plays\n"
           "the looping \"Synth.aif\" through it, forwards MIDI input to it and validates it.\n"
           "\n"
           "  --audio-api NAME       jack, pulse or alsa (default: JACK when a server runs, else\n"
           "                         PulseAudio when it runs, else ALSA)\n"
           "  --device NAME|N        the output device (default: the system's default output)\n"
           "  --list-devices         list the output devices of the audio system and end\n"
           "  --validation-level N   seconds the validator spends on each test, 1 to 10\n"
           "  --log-midi             print every MIDI message that reaches the effect\n"
           "  --scale N              device pixels per point, 1 to 4 (default: the desktop's)\n"
           "  --help                 show this text\n";
}

MirelOptions parseMirelOptions(const std::vector<std::string>& arguments) {
    MirelOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw OptionError(name + " needs a value");
            return arguments[++i];
        };
        if (name == "--help" || name == "-h") {
            options.showHelp = true;
        } else if (name == "--list-devices") {
            options.listDevices = true;
        } else if (name == "--log-midi") {
            options.logMIDI = true;
        } else if (name == "--audio-api") {
            options.output.api = value();
            bool known = false;
            for (const char* api : kAudioApis) known = known || options.output.api == api;
            if (!known) throw OptionError("--audio-api takes jack, pulse or alsa, not \"" + options.output.api + "\"");
        } else if (name == "--device") {
            options.output.device = value();
        } else if (name == "--validation-level") {
            const std::string& text = value();
            const auto level = tools::parseWholeNumber(text);
            if (!level || *level < kLowestValidationLevel || *level > kHighestValidationLevel)
                throw OptionError("--validation-level takes a whole number from 1 to 10, not \"" + text + "\"");
            options.validationLevel = int(*level);
        } else if (name == "--scale") {
            const std::string& text = value();
            options.scale = ui::displayScaleFromText(text);
            if (!options.scale) throw OptionError("--scale takes a number from 1 to 4, not \"" + text + "\"");
        } else {
            throw OptionError("unknown option " + name + " (see --help)");
        }
    }
    return options;
}

} // namespace mirel::host
