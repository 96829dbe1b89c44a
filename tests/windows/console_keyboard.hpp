#pragma once

// A keyboard as a Windows console reports it, for tests that feed key records to the game: each
// record carries the key's scan code, the character it types, and the state of the modifiers and
// the locks with it, as ReadConsoleInputW gives them. Only the keys below are known.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <windows.h>

namespace grimstep::test {

class ConsoleKeyboard {
public:
    /// The key goes down, pressed.
    KEY_EVENT_RECORD press(WORD virtualKey) {
        switch (virtualKey) {
            case VK_SHIFT:
                state_ |= SHIFT_PRESSED;
                break;
            case VK_CONTROL:
                state_ |= LEFT_CTRL_PRESSED;
                break;
            // Ctrl then Alt is AltGr, which Windows gives as the left Ctrl and the right Alt.
            case VK_MENU:
                state_ |= (state_ & LEFT_CTRL_PRESSED) != 0 ? RIGHT_ALT_PRESSED : LEFT_ALT_PRESSED;
                break;
            // A lock's light changes as it goes down: its record has the new state already.
            case VK_CAPITAL:
                state_ ^= CAPSLOCK_ON;
                break;
            case VK_NUMLOCK:
                state_ ^= NUMLOCK_ON;
                break;
            case VK_SCROLL:
                state_ ^= SCROLLLOCK_ON;
                break;
            default:
                break;
        }
        return record(virtualKey, TRUE);
    }

    /// The key, held, goes down again: the keyboard's repeat.
    KEY_EVENT_RECORD repeat(WORD virtualKey) { return record(virtualKey, TRUE); }

    /// The key is let go.
    KEY_EVENT_RECORD release(WORD virtualKey) {
        KEY_EVENT_RECORD released = record(virtualKey, FALSE);
        switch (virtualKey) {
            case VK_SHIFT:
                state_ &= ~static_cast<DWORD>(SHIFT_PRESSED);
                break;
            case VK_CONTROL:
                state_ &= ~static_cast<DWORD>(LEFT_CTRL_PRESSED);
                break;
            case VK_MENU:
                state_ &= ~static_cast<DWORD>(LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
                break;
            default:
                break;
        }
        released.dwControlKeyState = state_;
        return released;
    }

private:
    /// What a key's records carry of their own: keys outside the typewriter's block are "enhanced".
    struct KnownKey {
        WORD virtualKey;
        WORD scanCode;
        wchar_t character;
        bool enhanced;
    };
    static constexpr std::array<KnownKey, 16> KNOWN_KEYS = {{
        {VK_SHIFT, 0x2A, 0, false},
        {VK_CONTROL, 0x1D, 0, false},
        {VK_MENU, 0x38, 0, false},
        {VK_LWIN, 0x5B, 0, true},
        {VK_RWIN, 0x5C, 0, true},
        {VK_CAPITAL, 0x3A, 0, false},
        {VK_NUMLOCK, 0x45, 0, true},
        {VK_SCROLL, 0x46, 0, false},
        {'X', 0x2D, L'x', false},
        {'1', 0x02, L'1', false},
        {VK_RETURN, 0x1C, L'\r', false},
        {VK_SPACE, 0x39, L' ', false},
        {VK_ESCAPE, 0x01, L'\x1b', false},
        {VK_TAB, 0x0F, L'\t', false},
        {VK_F1, 0x3B, 0, false},
        {VK_UP, 0x48, 0, true},
    }};

    KEY_EVENT_RECORD record(WORD virtualKey, BOOL down) const {
        KEY_EVENT_RECORD key{};
        key.bKeyDown = down;
        key.wRepeatCount = 1;  // a console gives each repeat a record of its own
        key.wVirtualKeyCode = virtualKey;
        key.dwControlKeyState = state_;
        const auto known = std::find_if(
            KNOWN_KEYS.begin(), KNOWN_KEYS.end(), [&](const KnownKey& each) { return each.virtualKey == virtualKey; });
        if (known == KNOWN_KEYS.end()) {
            ADD_FAILURE() << "no scan code known for the virtual key " << virtualKey << ": add it to KNOWN_KEYS";
            return key;
        }
        key.wVirtualScanCode = known->scanCode;
        const bool upper = ((state_ & SHIFT_PRESSED) != 0) != ((state_ & CAPSLOCK_ON) != 0);
        key.uChar.UnicodeChar = upper ? static_cast<wchar_t>(std::towupper(known->character)) : known->character;
        const bool rightAlt = virtualKey == VK_MENU && (state_ & RIGHT_ALT_PRESSED) != 0;
        if (known->enhanced || rightAlt) {
            key.dwControlKeyState |= ENHANCED_KEY;
        }
        return key;
    }

    DWORD state_ = 0;
};

}  // namespace grimstep::test
