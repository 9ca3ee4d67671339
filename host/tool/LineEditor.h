// The lines of xthost run --interactive at a terminal: typed with line
// editing and a history of the session's lines (libedit's readline).
#pragma once

#include <string>

namespace xthosttool {

// Shows `prompt` and reads a line; false at the end of the input (Ctrl-D).
// Each line that is not empty joins the history (the up arrow).
bool ReadEditedLine(const std::string& prompt, std::string* line);

}  // namespace xthosttool
