// Writes the story's screens, exactly as the game prints them, in one of three forms:
// - OUTPUT.h: a C header for the reference loop, each screen preceded by the invalid-choice
//   message so that either way it leaves in one write; the score scene's "%d" is left out and
//   its place recorded.
// - --every-scene SCORE OUTPUT: every scene's screen in number order, one after another, the
//   credits showing SCORE; the expected screens the tests hold the story to.
// - --pictures OUTPUT: where the pictures drawn with characters are in those screens, as JSON
//   (tools/picture_marks), for the page's tests to find every picture by.
// Usage: grimstep_export_screens [--every-scene SCORE | --pictures] OUTPUT (a file name that starts
// with "-" is taken for an option)
#include "engine/game_session.hpp"
#include "engine/scene.hpp"
#include "engine/screen_format.hpp"
#include "story/story.hpp"
#include "tools/picture_marks/picture_marks.hpp"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using grimstep::Scene;
using grimstep::SceneEffect;

/// The screen without the score, and where the score goes in it.
std::string screenOf(const Scene& scene, std::size_t& scoreAt) {
    std::string text(scene.text);
    scoreAt = std::string::npos;
    if (scene.effect == SceneEffect::ShowScore) {
        scoreAt = text.find(grimstep::SCORE_PLACEHOLDER);
        text.erase(scoreAt, grimstep::SCORE_PLACEHOLDER.size());
    }
    std::string screen;
    grimstep::appendScreen(screen, text, grimstep::labelsOf(scene));
    return screen;
}

void writeBytes(std::ostream& out, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out << static_cast<int>(static_cast<unsigned char>(bytes[i])) << (i % 24 == 23 ? ",\n" : ",");
    }
}

/// Every scene's screen in number order, the credits showing `score`.
void writeEveryScene(std::ostream& out, std::int32_t score) {
    for (const Scene& scene : grimstep::story::storyTable().scenes()) {
        std::string screen;
        grimstep::appendSceneScreen(screen, scene, score);
        out << screen;
    }
}

void writeHeader(std::ostream& out) {
    const auto scenes = grimstep::story::storyTable().scenes();
    std::string bytes;
    out << "/* The story's screens for the reference loop, made by grimstep_export_screens: do not edit. */\n"
        << "#define SCENE_COUNT " << scenes.size() << "\n"
        << "#define END_THRESHOLD " << grimstep::END_THRESHOLD << "\n"
        << "#define COMPLAINT_LENGTH " << grimstep::INVALID_CHOICE_MESSAGE.size() << "\n"
        << "#define FAREWELL_LENGTH " << grimstep::FAREWELL_PROMPT.size() << "\n\n"
        << "/** One scene: where its complaint and screen stand in SCREEN_BYTES, and what it does. */\n"
        << "struct ReferenceScene {\n"
        << "    unsigned offset;   /**< of the complaint; the screen follows it */\n"
        << "    unsigned length;   /**< of the complaint and the screen together */\n"
        << "    int scoreAt;       /**< where the score goes in the screen, or -1 */\n"
        << "    int awardsPoint;\n"
        << "    int targets[3];\n"
        << "};\n\n"
        << "static const struct ReferenceScene SCENES[SCENE_COUNT + 1] = {\n"
        << "    {0, 0, -1, 0, {0, 0, 0}},  /* no scene 0 */\n";
    for (const Scene& scene : scenes) {
        std::size_t scoreAt = 0;
        const std::string screen = std::string(grimstep::INVALID_CHOICE_MESSAGE) + screenOf(scene, scoreAt);
        out << "    {" << bytes.size() << ", " << screen.size() << ", "
            << (scoreAt == std::string::npos ? -1 : static_cast<long>(scoreAt)) << ", "
            << (scene.effect == SceneEffect::AwardPoint ? 1 : 0) << ", {" << scene.options[0].target << ", "
            << scene.options[1].target << ", " << scene.options[2].target << "}},\n";
        bytes += screen;
    }
    out << "};\n\nstatic const unsigned char FAREWELL[FAREWELL_LENGTH] = {\n";
    writeBytes(out, std::string(grimstep::FAREWELL_PROMPT));
    out << "};\n\nstatic const unsigned char SCREEN_BYTES[" << bytes.size() << "] = {\n";
    writeBytes(out, bytes);
    out << "};\n";
}

/// A score as the credits may show it: decimal digits alone.
bool readScore(std::string_view digits, std::int32_t& score) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), score);
    return error == std::errc{} && end == digits.data() + digits.size() && score >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view usage = "usage: grimstep_export_screens [--every-scene SCORE | --pictures] OUTPUT\n";
    const bool everyScene = argc == 4 && std::string_view(argv[1]) == "--every-scene";
    const bool pictures = argc == 3 && std::string_view(argv[1]) == "--pictures";
    const std::string_view path = everyScene ? argv[3] : pictures ? argv[2] : argc == 2 ? argv[1] : "";
    if (argc == 2 && (path == "--help" || path == "-h")) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    std::int32_t score = 0;
    if (path.empty() || path.starts_with('-') || (everyScene && !readScore(argv[2], score))) {
        std::fwrite(usage.data(), 1, usage.size(), stderr);  // no option is a file name
        return 2;
    }
    std::ofstream out(std::string(path), std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "grimstep_export_screens: cannot write %s: %s\n", path.data(), std::strerror(errno));
        return 1;
    }
    if (everyScene) {
        writeEveryScene(out, score);
    } else if (pictures) {
        out << grimstep::marks::pictureMarksJson(grimstep::story::storyTable());
    } else {
        writeHeader(out);
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "grimstep_export_screens: writing %s failed\n", path.data());
        return 1;
    }
    return 0;
}
