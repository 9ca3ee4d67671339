// The files of xthost inspect: each operand as given, a folder walked when
// -r asks (sorted, symbolic links not followed).
#include <algorithm>
#include <filesystem>
#include <system_error>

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
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error) {
        inputs->push_back({folder, false, "cannot be read: " + error.message()});
        return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = Joined(folder, name);
        fs::file_status status = fs::symlink_status(path, error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status))
            Walk(path, inputs);
        else if (fs::is_regular_file(status))
            inputs->push_back({path, true, {}});
    }
}

}  // namespace

std::vector<InspectInput> ExpandOperands(const std::vector<std::string>& operands, bool recursive)
{
    std::vector<InspectInput> inputs;
    for (const std::string& operand : operands) {
        // An operand is followed when it is a link: the user named it.
        std::error_code error;
        if (!std::filesystem::is_directory(operand, error))
            inputs.push_back({operand, false, {}});
        else if (!recursive)
            inputs.push_back({operand, false, "is a folder (-r walks it)"});
        else
            Walk(operand, &inputs);
    }
    return inputs;
}

}  // namespace xthosttool
