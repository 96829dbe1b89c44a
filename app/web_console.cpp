// The page in a browser: the game hands each screen to the page's script (app/web/page.js) with
// its parts, so that the page can show it as its own HTML (pictures by their description, options
// as buttons), and reads the lines the player typed or chose there. The script hands itself to the
// game's module as Module.page. Blocking reads wait on its promises through Asyncify, so the one
// game loop runs unchanged.
#include "app/platform_console.hpp"
#include "engine/input_buffer.hpp"

#include <array>
#include <cstddef>
#include <emscripten.h>
#include <string_view>

// The page's side. JavaScript, run in the game's module; the pointers are offsets into its memory,
// and what the page keeps it gets as a copy.

/// Notes one picture of the screen that showScreenOnPage shows next: its lines and its description.
EM_JS(void, addPictureOnPage, (std::size_t firstLine, std::size_t lineCount, const char* text, std::size_t length), {
    Module.page.addPicture(firstLine, lineCount, HEAPU8.slice(text, text + length));
});

/// Shows one screen: its bytes, and how long its complaint, its text and its three labels are.
EM_JS(void, showScreenOnPage, (const char* bytes, std::size_t length, const std::size_t* partLengths), {
    const lengths = HEAPU32.slice(partLengths / 4, partLengths / 4 + 5);  // size_t is 32 bits here
    Module.page.showScreen(HEAPU8.slice(bytes, bytes + length), Array.from(lengths));
});

/// Shows bytes that are no screen: the farewell.
EM_JS(void, showOnPage, (const char* bytes, std::size_t length), {
    Module.page.write(HEAPU8.slice(bytes, bytes + length));
});

/// Waits until the player has ended a line (Enter, a button, or Ctrl-D after some text) or the
/// input (Ctrl-D on an empty line); copies at most `capacity` of its bytes and returns how many,
/// 0 for the end.
EM_ASYNC_JS(std::size_t, readFromPage, (char* buffer, std::size_t capacity), {
    const bytes = await Module.page.read(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

/// Waits for the next key, tap or click the player makes.
EM_ASYNC_JS(void, waitForKeyOnPage, (), { await Module.page.waitForKey(); });

namespace grimstep {
namespace {

/// The page. The only code of the game that knows it runs in a browser.
class PageConsole final : public Console {
public:
    bool write(std::string_view bytes) override {
        showOnPage(bytes.data(), bytes.size());
        return true;  // the page takes everything
    }

    bool writeScreen(std::string_view bytes, const ScreenParts& parts) override {
        for (const ScenePicture& picture : parts.pictures) {
            if (picture.lineCount != 0) {
                const std::string_view description = picture.description;
                addPictureOnPage(picture.firstLine, picture.lineCount, description.data(), description.size());
            }
        }
        const std::array<std::size_t, 2 + OPTION_COUNT> partLengths = {
            parts.complaint.size(),
            parts.text.size(),
            parts.labels[0].size(),
            parts.labels[1].size(),
            parts.labels[2].size()};
        showScreenOnPage(bytes.data(), bytes.size(), partLengths.data());
        return true;
    }

    int readByte() override { return input_.next(readFromPage); }

    /// The page waits only for keys pressed and taps made from now on.
    void waitForKey() override { waitForKeyOnPage(); }

    /// The page wraps the narration at its own width, and again when the width changes.
    std::size_t columns() override { return UNLIMITED_COLUMNS; }

private:
    InputBuffer input_;
};

}  // namespace

Console& platformConsole() {
    static PageConsole console;
    return console;
}

}  // namespace grimstep
