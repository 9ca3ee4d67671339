// The commands of the xthost program.
#pragma once

#include <string>
#include <vector>

namespace xthosttool {

// xthost load: loads a plug-in build and prints what its life cycle did.
int RunLoad(const std::vector<std::string>& args);
// xthost run: a session with a layout and a plug-in.
int RunSession(const std::vector<std::string>& args);
// xthost inspect: the picture window's rows for picture files.
int RunInspect(const std::vector<std::string>& args);

// The generation-9 plug-in of this build.
std::string DefaultPluginPath();

}  // namespace xthosttool
