// Must not compile: scene 2's picture runs past the last line of its text. The build of this file
// is expected to fail with the fault and the scene's number in the message.
#include "engine/table_check.hpp"

namespace {

constexpr grimstep::Scene SCENES[] = {
    {.number = 1, .text = "one", .options = {{{"Next", 2}, {"", 1}, {"Quit", grimstep::END_QUIT}}}},
    {.number = 2,
     .text = "\n /\\\n/__\\",
     .options = {{{"Back", 1}, {"", 2}, {"", 2}}},
     .pictures = {{{.firstLine = 1, .lineCount = 3, .description = "A tent."}}}},
};
constexpr grimstep::TableRules RULES = {
    .sceneCount = 2, .pointScenes = {}, .scoreScene = 0, .quitOption = {1, 3}, .finalOption = {}};
constexpr grimstep::CheckedTable TABLE = grimstep::checkedTable<SCENES, RULES>();

}  // namespace
