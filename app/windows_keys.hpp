#pragma once

#include <bitset>
#include <windows.h>

namespace grimstep {

/// The keys of a Windows console as the final wait counts them: a fresh press of any key but the
/// modifiers and the locks ends it; a held key's repeats do not, nor do those of a key that was
/// already down when the wait began. Fed the console's key records one at a time.
class FinalWaitKeys {
public:
    /// Virtual-key codes fit in a byte.
    using KeysDown = std::bitset<256>;

    /// The keys down now, as the keyboard has them: those held since before the wait.
    static KeysDown keysDownNow();

    explicit FinalWaitKeys(const KeysDown& downAtStart) : down_(downAtStart) {}

    /// Whether this record ends the wait. A key's release only makes its next press a fresh one.
    bool endsTheWait(const KEY_EVENT_RECORD& key);

private:
    KeysDown down_;
};

}  // namespace grimstep
