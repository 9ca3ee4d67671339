// The files of xthost inspect: each operand as given, a folder walked when
// -r asks (sorted; a link to a file followed, a link to a folder not), and
// the names --files-from reads.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "Inspect.h"

namespace xthosttool {

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The files below `folder` in sorted order, each folder's files and
// subfolders in one order of names. A symbolic link to a file is followed,
// as the file's name was found in the tree; a link to a folder is not, so
// the walk stays inside the tree it was given and cannot loop, and it is
// named on standard error so that nothing is left out unsaid.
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
        if (error) {
            inputs->push_back({path, false, "cannot be read: " + error.message()});
            continue;
        }
        if (fs::is_symlink(status)) {
            fs::file_status target = fs::status(path, error);
            if (fs::is_directory(target)) {
                std::fprintf(stderr, "xthost inspect: %s: a link to a folder, not walked\n",
                             path.c_str());
                continue;
            }
            // A link to a file, or to nothing: the import says which.
            inputs->push_back({path, true, {}});
        } else if (fs::is_directory(status)) {
            Walk(path, inputs);
        } else if (fs::is_regular_file(status)) {
            inputs->push_back({path, true, {}});
        }
    }
}

}  // namespace

InspectInput CheckedOperand(const std::string& operand)
{
    if (operand.empty())
        return {operand, false, "an empty name names no file"};
    if (operand == "-")
        return {operand, false,
                "\"-\" is no picture file (--files-from - reads names from standard input)"};
    // An operand is followed when it is a link: the user named it.
    std::error_code error;
    if (std::filesystem::is_directory(operand, error))
        return {operand, false, "is a folder (-r walks it)"};
    return {operand, false, {}};
}

std::vector<InspectInput> ExpandOperands(const std::vector<std::string>& operands, bool recursive)
{
    std::vector<InspectInput> inputs;
    if (!recursive)
        inputs.reserve(operands.size());
    for (const std::string& operand : operands) {
        std::error_code error;
        if (recursive && !operand.empty() && std::filesystem::is_directory(operand, error))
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

bool ReadNames(const std::string& file, bool nulSeparated, std::vector<std::string>* names,
               std::string* error)
{
    std::ifstream opened;
    std::istream* in = &std::cin;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) {
            *error = file + ": " + std::strerror(errno);
            return false;
        }
        in = &opened;
    }
    const char end = nulSeparated ? '\0' : '\n';
    for (std::string name; std::getline(*in, name, end);)
        names->push_back(name);
    if (in->bad()) {
        *error = (file == "-" ? std::string("standard input") : file) + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace xthosttool
