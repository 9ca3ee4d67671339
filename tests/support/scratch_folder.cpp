/*
 * Gives a test a folder of its own and makes FSRefs for files. The constructor creates the folder,
 * or records a test failure and leaves path_ empty; Write stores a file there and passes its path
 * to RefForFile; the destructor removes the tree.
 */
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace zptest
{

ScratchFolder::ScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zptest-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` has to be writable and afterwards holds the
    // real name.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    } else {
        ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

FSRef ScratchFolder::Write(const std::string& name, const void* bytes, size_t size) const
{
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    // Closing flushes the buffered bytes, so a late write error shows in good() and the file is
    // complete before its FSRef is made.
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << file;
    return RefForFile(file);
}

FSRef RefForFile(const std::filesystem::path& file)
{
    FSRef ref{};
    // Starts as true so that a call which leaves it unset fails the check below.
    Boolean isDirectory = true;
    const OSStatus err =
        FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, &isDirectory);
    EXPECT_EQ(err, noErr) << file;
    EXPECT_FALSE(isDirectory) << file;
    return ref;
}

} // namespace zptest
