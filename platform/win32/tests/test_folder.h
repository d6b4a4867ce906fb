// A scratch folder made for one test and removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// Construction makes the folder on disk and destruction deletes it, so paths taken from the object
// are useful just while it lives.
class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "lintavo-win32-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        // mkdtemp answers null on failure, and m_path then stays empty.
        if (made)
            m_path = made;
    }
    ~TestFolder()
    {
        // The error_code overloads keep a destructor from throwing. Permissions are widened before
        // the iterator steps into a subfolder.
        std::error_code ignored;
        // A test may have made parts read-only; give them back before removal.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        // The walk visits the contents but not the folder itself.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // A file that cannot be opened reads as an empty string.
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

private:
    std::string m_path;
};
