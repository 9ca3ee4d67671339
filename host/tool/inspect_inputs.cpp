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

InspectInput CheckedOperand(const std::string& operand)
{
    // An operand is followed when it is a link: the user named it.
    std::error_code error;
    if (std::filesystem::is_directory(operand, error))
        return {operand, false, "is a folder (-r walks it)"};
    return {operand, false, {}};
}

std::vector<InspectInput> ExpandOperands(const std::vector<std::string>& operands, bool recursive)
{
    std::vector<InspectInput> inputs;
    for (const std::string& operand : operands) {
        std::error_code error;
        if (recursive && std::filesystem::is_directory(operand, error))
            Walk(operand, &inputs);
        else
            inputs.push_back(CheckedOperand(operand));
    }
    return inputs;
}

std::vector<InspectInput> UncheckedOperands(const std::vector<std::string>& operands)
{
    std::vector<InspectInput> inputs;
    inputs.reserve(operands.size());
    for (const std::string& operand : operands)
        inputs.push_back({operand, false, {}, true});
    return inputs;
}

}  // namespace xthosttool
