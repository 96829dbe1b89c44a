/*
 * Runs the helper script through popen and sh, sourcing it and calling its needs_command with the
 * command and package as positional arguments, then turns the helper's exit status and merged
 * output into either nothing or a reason to skip.
 */
#include "tests/support/needs_tool.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace grimstep::test {

std::string missingCommand(const std::string& command, const std::string& package) {
    // The names are ours, never a player's: quoting them for sh is enough.
    const std::string line = "sh -c '. \"$0\" && needs_command \"$1\" \"$2\"' '" GRIMSTEP_NEEDS_TOOL "' '" + command +
                             "' '" + package + "' 2>&1";
    FILE* helper = popen(line.c_str(), "r");
    if (helper == nullptr) {
        ADD_FAILURE() << "could not run " << GRIMSTEP_NEEDS_TOOL;
        return "could not ask whether " + command + " is installed";
    }
    std::string said;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), helper) != nullptr) {
        said += chunk.data();
    }
    const int status = pclose(helper);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
    }
    // Exit 77 returns the helper's words quietly as a skip reason. Any other non-zero exit, or a
    // helper that did not exit normally, is also recorded as a test failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 77) {
        ADD_FAILURE() << said;
    }
    return said;
}

}  // namespace grimstep::test
