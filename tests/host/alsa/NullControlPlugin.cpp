// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// An ALSA control device of no card and no elements, for the tests' ALSA configuration: audio
// libraries list ALSA's "default" device only when a control device of that name opens, and a
// machine without sound hardware has none. The test's configuration names this module's file.
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <cerrno>
#include <cstdio>

namespace {

void closeControl(snd_ctl_ext_t* control) { delete control; }
int countElements(snd_ctl_ext_t*) { return 0; }
int listElements(snd_ctl_ext_t*, unsigned int, snd_ctl_elem_id_t*) { return -EINVAL; }
snd_ctl_ext_key_t findElement(snd_ctl_ext_t*, const snd_ctl_elem_id_t*) { return SND_CTL_EXT_KEY_NOT_FOUND; }
int elementAttribute(snd_ctl_ext_t*, snd_ctl_ext_key_t, int*, unsigned int*, unsigned int*) { return -EINVAL; }
int readEvent(snd_ctl_ext_t*, snd_ctl_elem_id_t*, unsigned int*) { return -EAGAIN; }

/// The callbacks of a control device without elements; ALSA calls no other for one.
const snd_ctl_ext_callback_t& callbacks() {
    static const snd_ctl_ext_callback_t made = [] {
        snd_ctl_ext_callback_t set{};
        set.close = closeControl;
        set.elem_count = countElements;
        set.elem_list = listElements;
        set.find_elem = findElement;
        set.get_attribute = elementAttribute;
        set.read_event = readEvent;
        return set;
    }();
    return made;
}

template <size_t N> void setText(char (&field)[N], const char* text) { std::snprintf(field, N, "%s", text); }

} // namespace

extern "C" {

SND_CTL_PLUGIN_DEFINE_FUNC(mirel_null) {
    (void)root;
    (void)conf;
    auto* control = new snd_ctl_ext_t{};
    control->version = SND_CTL_EXT_VERSION;
    control->card_idx = 0;
    setText(control->id, "MirelNull");
    setText(control->driver, "MirelNull");
    setText(control->name, "Mirel null control");
    setText(control->longname, "Mirel null control (no card)");
    setText(control->mixername, "MirelNull");
    control->poll_fd = -1;
    control->callback = &callbacks();
    if (const int error = snd_ctl_ext_create(control, name, mode); error < 0) {
        delete control;
        return error;
    }
    *handlep = control->handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(mirel_null);

} // extern "C"
