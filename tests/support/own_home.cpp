#include "support/OwnHome.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zptest {
namespace {

std::string& ownRoot()
{
    static std::string root;
    return root;
}

pid_t& ownerProcess()
{
    static pid_t owner = 0;
    return owner;
}

// Removes the tree, giving back to folders the permissions a test took away.
void removeOwnHome()
{
    if (getpid() != ownerProcess())
        return;  // a forked child that exits leaves its parent's home alone
    namespace fs = std::filesystem;
    const fs::path root = ownRoot();
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
        if (ec)
            break;
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root, ec);
}

}  // namespace

void UseOwnHome()
{
    if (std::getenv(kInParentsHomeVariable) != nullptr)
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/zp-home-" +
                          program_invocation_short_name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("cannot make the test's own home");
        std::exit(2);
    }
    ownRoot() = std::filesystem::canonical(pattern).string();
    const std::string& root = ownRoot();
    const struct {
        const char* variable;
        const char* folder;
    } homes[] = {{"HOME", "home"},
                 {"XDG_CONFIG_HOME", "config"},
                 {"XDG_STATE_HOME", "state"},
                 {"XDG_CACHE_HOME", "cache"},
                 {"XDG_DATA_HOME", "data"}};
    for (const auto& home : homes) {
        const std::string folder = root + "/" + home.folder;
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        if (ec) {
            std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
            std::exit(2);
        }
        setenv(home.variable, folder.c_str(), 1);
    }
    ownerProcess() = getpid();
    std::atexit(removeOwnHome);
}

}  // namespace zptest
