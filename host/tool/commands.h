// The commands of the xthost program.
#pragma once

#include <string>
#include <vector>

namespace xthosttool {

// xthost load: loads a plug-in build and prints what its life cycle did.
int RunLoad(const std::vector<std::string>& args);

}  // namespace xthosttool
