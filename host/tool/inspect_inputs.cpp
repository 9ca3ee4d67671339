// The files of xthost inspect: each operand as given, a folder walked when
// -r asks (sorted, symbolic links not followed).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Inspect.h"

namespace xthosttool {

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The regular files below `folder` in sorted order, each folder's files and
// subfolders in one order of names. A symbolic link is never followed,
// neither to a file nor to a folder, so the walk stays inside the tree it
// was given and cannot loop.
void Walk(const std::string& folder, std::vector<InspectInput>* inputs)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        inputs->push_back({folder, false, std::string("cannot be read: ") + std::strerror(errno)});
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = Joined(folder, name);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        if (S_ISDIR(info.st_mode))
            Walk(path, inputs);
        else if (S_ISREG(info.st_mode))
            inputs->push_back({path, true, {}});
    }
}

}  // namespace

std::vector<InspectInput> ExpandOperands(const std::vector<std::string>& operands, bool recursive)
{
    std::vector<InspectInput> inputs;
    for (const std::string& operand : operands) {
        // An operand is followed when it is a link: the user named it.
        struct stat info {};
        if (stat(operand.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            inputs.push_back({operand, false, {}});
        else if (!recursive)
            inputs.push_back({operand, false, "is a folder (-r walks it)"});
        else
            Walk(operand, &inputs);
    }
    return inputs;
}

}  // namespace xthosttool
