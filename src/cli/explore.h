// `beresta-cli explore`: plays random games of a quest and reports what it
// reached, what it never reached, and every error with the shortest path
// found to it, written as a walkthrough that `test` replays.
#pragma once

#include <chrono>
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
  // Games played side by side; the report is the same for any number.
  int jobs = DefaultJobs();
  // No further games are begun after this long (0: no limit); the report
  // says how many were played.
  std::chrono::seconds time_limit{0};
  bool progress = false;  // a line on standard error while the games go on
  // An LCOV tracefile of the quest's lines over all games ("-": the lines
  // never run, after the report); empty: none.
  std::string coverage_file;
  Language language = Language::kEnglish;  // of the report's own words

  static int DefaultJobs();
};

// Writes the report; returns 1 when an error or an exhausted budget was
// found. A summary line (games, locations, errors, time) goes to err.
int Explore(const ExploreOptions& options, std::ostream& out, std::ostream& err);

// explore QUEST [--runs N] [--steps K] [--seed S] [--jobs N] [--time-limit S]
//         [--coverage FILE] [--out DIR]
int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               Language language = Language::kEnglish);

}  // namespace beresta
