#include "app/windows_keys.hpp"

#include <algorithm>
#include <array>

namespace grimstep {
namespace {

/// Keys that are no keypress on their own: the modifiers and the locks. AltGr arrives as Ctrl and
/// Alt, the Windows keys as left and right.
constexpr std::array<WORD, 8> NOT_KEYS_ALONE = {
    VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

bool countsAlone(WORD virtualKey) {
    return std::find(NOT_KEYS_ALONE.begin(), NOT_KEYS_ALONE.end(), virtualKey) == NOT_KEYS_ALONE.end();
}

/// GetAsyncKeyState's bit for a key that is down.
constexpr SHORT KEY_IS_DOWN = static_cast<SHORT>(0x8000);

}  // namespace

FinalWaitKeys::KeysDown FinalWaitKeys::keysDownNow() {
    KeysDown down;
    for (std::size_t key = 1; key < down.size(); ++key) {
        down[key] = (GetAsyncKeyState(static_cast<int>(key)) & KEY_IS_DOWN) != 0;
    }
    return down;
}

bool FinalWaitKeys::endsTheWait(const KEY_EVENT_RECORD& key) {
    const std::size_t code = key.wVirtualKeyCode;
    if (code == 0 || code >= down_.size()) {
        return key.bKeyDown != FALSE;  // a character with no key behind it (pasted, composed): a press
    }
    if (key.bKeyDown == FALSE) {
        down_.reset(code);
        return false;
    }
    // A key that is down already and goes down again is repeating: held, not pressed.
    const bool pressed = !down_.test(code);
    down_.set(code);
    return pressed && countsAlone(key.wVirtualKeyCode);
}

}  // namespace grimstep
