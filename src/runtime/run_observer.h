// What a tool may watch of a run without changing it: each script line as it
// runs and each if's choice of branch (coverage of a quest's lines).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace beresta {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The script line (0-based) the runner is about to run.
  virtual void LineRun(std::size_t line_index) = 0;
  // An if on the script line that runs (the innermost location's line, so an
  // if of a branch is on the line of its if): its condition, then-part and
  // else-part, and whether the condition held.
  virtual void IfRun(std::size_t line_index, const std::vector<std::string>& args, bool holds) = 0;
};

}  // namespace beresta
