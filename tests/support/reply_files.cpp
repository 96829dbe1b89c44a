/*
 * Reads the reply scripts and their expectations from the folders fixed at build time by
 * GRIMSTEP_REPLIES_DIR and GRIMSTEP_SCREENS_DIR. Each NAME.txt has NAME.out and NAME.status beside
 * it. Every read goes through bytesOf, which keeps the bytes unchanged and throws when a file
 * cannot be opened.
 */
#include "tests/support/reply_files.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace grimstep::test {
namespace {

const std::filesystem::path FOLDER = GRIMSTEP_REPLIES_DIR;
const std::filesystem::path SCREENS = GRIMSTEP_SCREENS_DIR;

/// A file's bytes exactly; a missing file is an error that says how expected files are made.
std::string bytesOf(const std::filesystem::path& path) {
    // Binary mode leaves line endings untranslated, so comparisons are byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(
            "no file " + path.string() +
            " (cmake --build --preset dev --target expectations writes the expected ones)");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The names of the files in the folder whose names end so, sorted.
std::vector<std::string> namesEndingIn(const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort below. Only the last extension counts, so
    // "a.b.txt" matches ".txt".
    for (const auto& entry : std::filesystem::directory_iterator(FOLDER)) {
        const std::string extension = entry.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// replace_extension swaps the last extension: "walk.txt" gives "walk.out".
std::filesystem::path besideReplies(const std::string& name, const char* extension) {
    return (FOLDER / name).replace_extension(extension);
}

}  // namespace

std::vector<std::string> replyFileNames() { return namesEndingIn({".txt"}); }

std::string repliesIn(const std::string& name) { return bytesOf(FOLDER / name); }

std::string expectedOutputOf(const std::string& name) { return bytesOf(besideReplies(name, ".out")); }

int expectedStatusOf(const std::string& name) {
    const std::string status = bytesOf(besideReplies(name, ".status"));
    std::size_t digits = 0;
    // stoi skips leading blanks and throws on a file with no number. The rest must be exactly one
    // line feed, so "0\n" gives 0 while "0" or "0\n\n" throws.
    const int value = std::stoi(status, &digits);
    if (status.substr(digits) != "\n") {
        throw std::runtime_error("not a status and a line feed: " + besideReplies(name, ".status").string());
    }
    return value;
}

std::vector<std::string> expectationFileNames() { return namesEndingIn({".out", ".status"}); }

std::string everySceneExpected() { return bytesOf(SCREENS / "every_scene.out"); }

std::int32_t everySceneCreditsScore() { return GRIMSTEP_CREDITS_SCORE; }

}  // namespace grimstep::test
