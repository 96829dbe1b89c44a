// A GoogleTest test that needs a tool asks needs_tool.sh, as every scripted check does, so that a
// missing tool is a skip with its reason on a developer's machine and a failure under CI:
//
//     if (const std::string missing = test::missingCommand("dot", "graphviz"); !missing.empty()) {
//         GTEST_SKIP() << missing;
//     }
//
// POSIX only: it runs the helper with sh.
#pragma once

#include <string>

namespace grimstep::test {

/// Empty where COMMAND is on the PATH; otherwise what needs_tool.sh said of it (naming COMMAND and
/// Debian's PACKAGE). Under CI it has also recorded that as a failure, so the skip that follows fails.
[[nodiscard]] std::string missingCommand(const std::string& command, const std::string& package);

}  // namespace grimstep::test
