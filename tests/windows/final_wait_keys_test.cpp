// The keys of the final wait in a Windows console: each case of the table that the page's rules
// test reads too, pressed as a console reports it, record by record.
#include "app/windows_keys.hpp"
#include "keys_alone_table.hpp"
#include "tests/windows/console_keyboard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grimstep::test {
namespace {

/// One row of the table: a key (or chord), how it is pressed, and whether that ends the wait.
struct KeyCase {
    std::string name;  // as the page names it
    std::vector<WORD> virtualKeys;
    std::string pressed;
    bool ends = false;
    std::size_t line = 0;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

/// The table's rows with a key in a Windows console; a row that does not read as one adds a failure
/// naming its line.
std::vector<KeyCase> readKeyCases(std::string_view table) {
    std::vector<KeyCase> cases;
    bool headerSeen = false;
    const auto lines = split(table, '\n');
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string_view line = lines[number - 1];
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const auto fields = split(line, '\t');
        if (!headerSeen) {
            headerSeen = true;
            EXPECT_EQ(line, "key\twindows\tpressed\tends") << "the table's columns changed";
            continue;
        }
        if (fields.size() != 4) {
            ADD_FAILURE() << "line " << number << " has not 4 fields: " << line;
            continue;
        }
        if (fields[1] == "-") {
            continue;  // a key a Windows console never reports: the page's row alone
        }
        KeyCase keyCase{
            .name = std::string(fields[0]), .virtualKeys = {}, .pressed = std::string(fields[2]), .line = number};
        for (const std::string_view code : split(fields[1], '+')) {
            keyCase.virtualKeys.push_back(static_cast<WORD>(std::stoul(std::string(code), nullptr, 16)));
        }
        EXPECT_TRUE(fields[3] == "yes" || fields[3] == "no") << "line " << number << ": ends is yes or no";
        keyCase.ends = fields[3] == "yes";
        cases.push_back(keyCase);
    }
    return cases;
}

/// Feeds the records to the wait's keys; whether any of them ended it.
bool anyEnds(FinalWaitKeys& keys, const std::vector<KEY_EVENT_RECORD>& records) {
    bool ended = false;
    for (const KEY_EVENT_RECORD& record : records) {
        ended = keys.endsTheWait(record) || ended;
    }
    return ended;
}

/// Whether pressing the case's keys as it says ends the wait: for repeat and held, whether the
/// repeats do; for again, whether the new press does.
bool endsTheWait(const KeyCase& keyCase) {
    ConsoleKeyboard keyboard;
    FinalWaitKeys::KeysDown heldSinceBefore;
    std::vector<KEY_EVENT_RECORD> pressing;
    std::vector<KEY_EVENT_RECORD> repeats;
    for (const WORD key : keyCase.virtualKeys) {
        if (keyCase.pressed == "held" || keyCase.pressed == "again") {
            heldSinceBefore.set(key);
        }
        pressing.push_back(keyboard.press(key));
    }
    // A held key repeats the last key that went down.
    for (int count = 0; count < 3; ++count) {
        repeats.push_back(keyboard.repeat(keyCase.virtualKeys.back()));
    }
    FinalWaitKeys keys(heldSinceBefore);
    if (keyCase.pressed == "fresh") {
        return anyEnds(keys, pressing);
    }
    if (keyCase.pressed == "repeat") {
        anyEnds(keys, pressing);
        return anyEnds(keys, repeats);
    }
    if (keyCase.pressed == "held") {
        return anyEnds(keys, repeats);
    }
    if (keyCase.pressed == "again") {
        EXPECT_FALSE(anyEnds(keys, repeats)) << "held since before the wait";
        std::vector<KEY_EVENT_RECORD> releases;
        for (auto key = keyCase.virtualKeys.rbegin(); key != keyCase.virtualKeys.rend(); ++key) {
            releases.push_back(keyboard.release(*key));
        }
        EXPECT_FALSE(anyEnds(keys, releases)) << "let go";
        std::vector<KEY_EVENT_RECORD> pressedAgain;
        for (const WORD key : keyCase.virtualKeys) {
            pressedAgain.push_back(keyboard.press(key));
        }
        return anyEnds(keys, pressedAgain);
    }
    ADD_FAILURE() << "pressed is fresh, repeat, held or again, not " << keyCase.pressed;
    return false;
}

TEST(FinalWaitKeys, EachCaseOfTheTableEndsTheWaitOrNotAsItSays) {
    const std::vector<KeyCase> cases = readKeyCases(KEYS_ALONE_TABLE);
    for (const KeyCase& keyCase : cases) {
        EXPECT_EQ(endsTheWait(keyCase), keyCase.ends)
            << "keys_alone.tsv line " << keyCase.line << ": " << keyCase.name << " " << keyCase.pressed;
    }
    // The table holds both answers for every way of pressing that has them.
    for (const auto& [pressed, ends] : std::vector<std::pair<std::string, bool>>{
             {"fresh", true},
             {"fresh", false},
             {"repeat", false},
             {"held", false},
             {"again", true},
             {"again", false}}) {
        EXPECT_TRUE(std::any_of(
            cases.begin(),
            cases.end(),
            [&](const KeyCase& each) { return each.pressed == pressed && each.ends == ends; }))
            << "no case of a key pressed " << pressed << " that " << (ends ? "ends" : "does not end") << " the wait";
    }
}

TEST(FinalWaitKeys, AKeyHeldSinceBeforeTheWaitHoldsBackNoOtherKey) {
    ConsoleKeyboard keyboard;
    FinalWaitKeys::KeysDown heldSinceBefore;
    heldSinceBefore.set(VK_RETURN);  // the Enter that sent the last reply, still down
    keyboard.press(VK_RETURN);
    FinalWaitKeys keys(heldSinceBefore);
    EXPECT_FALSE(keys.endsTheWait(keyboard.repeat(VK_RETURN)));
    EXPECT_FALSE(keys.endsTheWait(keyboard.press(VK_SHIFT)));
    EXPECT_FALSE(keys.endsTheWait(keyboard.repeat(VK_SHIFT)));
    EXPECT_TRUE(keys.endsTheWait(keyboard.press('X')));
}

TEST(FinalWaitKeys, ACharacterWithNoKeyBehindItEndsTheWait) {
    KEY_EVENT_RECORD pasted{};  // as a paste or an input method gives it: no virtual key
    pasted.bKeyDown = TRUE;
    pasted.wRepeatCount = 1;
    pasted.uChar.UnicodeChar = L'\u00e9';
    FinalWaitKeys keys({});
    EXPECT_TRUE(keys.endsTheWait(pasted));
    pasted.bKeyDown = FALSE;
    EXPECT_FALSE(keys.endsTheWait(pasted));
}

}  // namespace
}  // namespace grimstep::test
