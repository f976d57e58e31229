// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/X11Input.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <string>

namespace mirel::ui {

namespace {

constexpr size_t kLookupBufferSize = 32;

void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// The character a keysym stands for, or 0. Latin-1 keysyms equal their code points; keysyms
/// from 0x01000000 carry a Unicode code point.
unsigned long codePointOfKeysym(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return keysym - 0x01000000;
    return 0;
}

/// What the input method makes of a key press: its UTF-8 text, and the keysym when it has one.
std::string inputMethodText(XKeyEvent& event, XIC inputContext, unsigned long& keysym) {
    std::string text(kLookupBufferSize, '\0');
    KeySym symbol = NoSymbol;
    Status status = 0;
    int length = Xutf8LookupString(inputContext, &event, text.data(), int(text.size()), &symbol, &status);
    if (status == XBufferOverflow) {
        text.resize(size_t(length));
        length = Xutf8LookupString(inputContext, &event, text.data(), int(text.size()), &symbol, &status);
    }
    keysym = (status == XLookupKeySym || status == XLookupBoth) ? symbol : NoSymbol;
    const bool typed = status == XLookupChars || status == XLookupBoth;
    text.resize(typed ? size_t(std::max(length, 0)) : 0);
    return text;
}

/// Control characters (Backspace, Return, Escape, Ctrl+letter) edit or do nothing; they are
/// never typed into text.
bool isControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

} // namespace

Modifiers modifiersFromState(unsigned int state) {
    return {(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0};
}

KeyEvent keyEventFrom(XKeyEvent& event, XIC inputContext) {
    KeyEvent result;
    result.modifiers = modifiersFromState(event.state);
    if (inputContext) {
        result.text = inputMethodText(event, inputContext, result.keysym);
    } else {
        char buffer[kLookupBufferSize];
        KeySym keysym = NoSymbol;
        XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
        result.keysym = keysym;
        if (const unsigned long code = codePointOfKeysym(keysym)) appendUtf8(result.text, code);
    }
    std::erase_if(result.text, isControlCharacter);
    return result;
}

bool scrollDeltaForButton(unsigned int button, double& deltaX, double& deltaY) {
    deltaX = 0.0;
    deltaY = 0.0;
    switch (button) {
    case 4: deltaY = 1.0; return true;
    case 5: deltaY = -1.0; return true;
    case 6: deltaX = -1.0; return true;
    case 7: deltaX = 1.0; return true;
    default: return false;
    }
}

} // namespace mirel::ui
