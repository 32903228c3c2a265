// A private folder for one test: made empty under the system's temporary
// folder (TMPDIR, else /tmp) with a name no other test or run shares, and
// removed with everything in it when it goes out of scope, folders a test
// made unreadable or unwritable included.
//
//   plaitwork_test::TempFolder folder_{"plaitwork-merge"};
//   const std::string out = folder_.File("out.txt");
//
// A folder that cannot be made throws: the test fails there, before it
// writes anything, rather than writing into the folder's parent.
#ifndef PLAITWORK_TESTS_TEMP_FOLDER_H
#define PLAITWORK_TESTS_TEMP_FOLDER_H

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace plaitwork_test {

class TempFolder {
public:
    // `prefix` names the test program or the tests in the folder's name,
    // so that one left behind by a killed run tells whose it is.
    explicit TempFolder(const std::string& prefix = "plaitwork-test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("could not make a folder " + pattern + ": "
                                     + std::strerror(errno));
        path_ = pattern;
    }

    ~TempFolder()
    {
        std::error_code ignored;
        // remove_all stops at a folder it may not list or empty.
        const auto all = std::filesystem::perms::owner_all;
        std::filesystem::permissions(path_, all, std::filesystem::perm_options::add, ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (ignored)
                break;
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), all, std::filesystem::perm_options::add,
                                             ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder's name as a string, without a slash at the end.
    std::string Name() const { return path_.string(); }
    // The name of `name` inside the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace plaitwork_test

#endif
