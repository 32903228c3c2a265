#include "job/job_paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool KeptAsIs(const std::string& name)
{
    return name.empty() || name == "-";
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string NameFromJob(const std::string& name, const std::string& folder)
{
    if (KeptAsIs(name) || fs::path(name).is_absolute() || folder == ".")
        return name;
    return (fs::path(folder) / name).string();
}

std::string AbsoluteName(const std::string& name)
{
    if (KeptAsIs(name))
        return name;
    std::error_code error;
    const fs::path absolute = fs::absolute(name, error);
    // Without a current folder the name stays as it is, and so relative.
    return error ? name : absolute.lexically_normal().string();
}

std::string NameForJob(const std::string& name, const std::string& folder)
{
    if (KeptAsIs(name))
        return name;
    const fs::path absolute(AbsoluteName(name));
    const fs::path base(AbsoluteName(folder));
    const fs::path relative = absolute.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return absolute.string();
    // A name that is the folder itself ("."), or ends in a slash, keeps
    // its absolute spelling, which says the same and reads better.
    if (relative == "." || absolute.filename().empty())
        return absolute.string();
    return relative.string();
}
