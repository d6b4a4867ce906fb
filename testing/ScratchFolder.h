// A scratch folder made for one test and removed with everything in it.
//
// It lies in the folder of GoogleTest's TempDir() (TEST_TMPDIR, else
// TMPDIR), which the test environment points into the build tree, so that
// no test writes anywhere else. The fuzz targets share it, so it needs no
// GoogleTest: a folder that cannot be made leaves path() empty, and every
// use of it then fails.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    // `prefix` names the folder (a readable hint in a failure's paths).
    explicit ScratchFolder(const std::string& prefix = "scratch")
    {
        std::string pattern = Root() + prefix + "-XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (made)
            m_path = made;
    }
    ~ScratchFolder()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        // A test may have made parts read-only; give them back before removal.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& file, const std::string& contents)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << contents;
    }

    // The folder scratch folders are made in, with a trailing '/': the same
    // as GoogleTest's TempDir().
    static std::string Root()
    {
        const char* from = std::getenv("TEST_TMPDIR");
        if (!from || !*from)
            from = std::getenv("TMPDIR");
        std::string root = from && *from ? from : "/tmp";
        if (root.back() != '/')
            root += '/';
        return root;
    }

private:
    std::string m_path;
};
