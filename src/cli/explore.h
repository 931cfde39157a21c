// `beresta-cli explore`: plays random games of a quest and reports what it
// reached, what it never reached, and every error with the shortest path
// found to it, written as a walkthrough that `test` replays.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/budget_host.h"

namespace beresta {

struct ExploreOptions {
  std::string quest;
  int runs = 100;
  int steps = 50;  // choices per game at most
  std::uint64_t seed = 1;
  std::string out_dir;  // where the walkthroughs go; empty: into the report
  Budget budget;
};

// Writes the report; returns 1 when an error or an exhausted budget was
// found.
int Explore(const ExploreOptions& options, std::ostream& out, std::ostream& err);

// explore QUEST [--runs N] [--steps K] [--seed S] [--out DIR]
int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace beresta
