// The file handler: whole stores to and from files, and what it answers for
// missing, empty, damaged and foreign files.
#include "persist/tests/TestObjects.h"
#include "testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

using namespace ormet_test;
namespace fs = std::filesystem;

namespace {

// Sends stores through real files in a scratch folder. One object manager holds the items to save,
// and a second manager on the same factory loads them, so what a test finds there came from the
// file. The answers checked are 0 for success, -1 when the file cannot be read or written and -2
// when its content cannot be loaded. LoadFile also hands back the storage manager it used, which
// the test must delete.
struct FileFixture : ::testing::Test {
    FileFixture()
    {
        RegisterTestTypes(factory);
        folder = scratch.path();
    }

    std::string Path(const char* name) const { return (fs::path(folder) / name).string(); }
    static std::vector<BYTE> ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void WriteAll(const std::string& path, const std::vector<BYTE>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be read as soon as the method returns.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Saves the item as the one root of a binary store.
    int SaveItem(const std::string& path, CTestItem* item)
    {
        // A new storage manager for each call keeps the storages of an earlier save out of this
        // file.
        CBinStorageManager manager(&pom);
        item->Save(manager.CreateStorage(item), true);
        return CFileHandler().SaveFile(path.c_str(), &manager);
    }

    CFactory factory;
    // Declared after the factory it points to. Members are destroyed in reverse order, so the
    // factory outlives the manager.
    CPOM pom { &factory };
    ScratchFolder scratch { "ormet-files" };
    std::string folder;
};

}

using FileHandlerTest = FileFixture;

TEST_F(FileHandlerTest, SavedProjectLoadsBackInTheBinaryForm)
{
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    item->number = 7;
    item->text = "saved";
    ASSERT_EQ(SaveItem(Path("p.ltpr"), item), 0);

    // Loading into pom would prove little, since it already holds an object under this id.
    CPOM other(&factory);
    CStorageManager* manager = nullptr;
    EXPECT_EQ(CFileHandler().LoadFile(Path("p.ltpr").c_str(), &other, &manager, false, true), 0);
    std::unique_ptr<CStorageManager> owned(manager);
    EXPECT_NE(dynamic_cast<CBinStorageManager*>(manager), nullptr);
    // The load ran with remap false, so the item is found under the id it was saved with.
    auto* loaded = static_cast<CTestItem*>(other.GetObject(SequentialId(1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->number, 7);
    EXPECT_EQ(loaded->text, "saved");
    owned.reset();
    EXPECT_EQ(other.Size(), 1); // the manager's deletion leaves the objects
}

TEST_F(FileHandlerTest, UnloadableFilesAnswerMinusTwo)
{
    CBinStorageManager empty(&pom);
    // A manager without storages saves successfully as a file of zero bytes, yet loading that same
    // file is refused below.
    ASSERT_EQ(CFileHandler().SaveFile(Path("empty.ltpr").c_str(), &empty), 0);
    EXPECT_EQ(fs::file_size(Path("empty.ltpr")), 0u);

    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    item->text = "the last record is cut";
    ASSERT_EQ(SaveItem(Path("full.ltpr"), item), 0);
    std::vector<BYTE> full = ReadAll(Path("full.ltpr"));
    WriteAll(Path("cut.ltpr"), std::vector<BYTE>(full.begin(), full.end() - 3));

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::vector<BYTE> noise(4096);
    for (BYTE& b : noise)
        b = static_cast<BYTE>(random());
    WriteAll(Path("noise.ltpr"), noise);
    WriteAll(Path("other.xml"), { '<', 'a', '/', '>' });

    for (const char* name : { "empty.ltpr", "cut.ltpr", "noise.ltpr", "other.xml" }) {
        SCOPED_TRACE(name);
        CPOM other(&factory);
        CStorageManager* manager = nullptr;
        EXPECT_EQ(CFileHandler().LoadFile(Path(name).c_str(), &other, &manager, false, true), -2);
        // Even a failed load hands back a manager. It is the binary one, the form left after XML
        // has been tried, and the caller still has to delete it.
        EXPECT_NE(dynamic_cast<CBinStorageManager*>(manager), nullptr);
        delete manager;
    }
}

TEST_F(FileHandlerTest, MissingFileAnswersMinusOne)
{
    // The pointer is only a marker and must not be dereferenced. Starting from a value other than
    // null shows that LoadFile itself resets it.
    CStorageManager* manager = reinterpret_cast<CStorageManager*>(&pom); // anything not null
    EXPECT_EQ(CFileHandler().LoadFile(Path("none.ltpr").c_str(), &pom, &manager, false, true), -1);
    EXPECT_EQ(manager, nullptr);
    // A folder exists under its path but cannot be read as a file, so it answers like a missing
    // one.
    EXPECT_EQ(CFileHandler().LoadFile(folder.c_str(), &pom, &manager, false, true), -1);
    EXPECT_EQ(manager, nullptr);

    CBinStorageManager empty(&pom);
    // Saving does not create missing parent folders.
    EXPECT_EQ(CFileHandler().SaveFile(Path("no/such/folder.ltpr").c_str(), &empty), -1);
}

TEST_F(FileHandlerTest, FailedSaveLeavesTheOldFile)
{
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    ASSERT_EQ(SaveItem(Path("p.ltpr"), item), 0);
    std::vector<BYTE> before = ReadAll(Path("p.ltpr"));

    // A file size limit below the new contents makes the write fail midway.
    item->bytes.assign(1 << 16, 0xAB);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights. The item now carries 65536 bytes, far above 4096.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that SaveFile can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = SaveItem(Path("p.ltpr"), item);
    // Restored before the expectations, so that nothing written later in the process meets the
    // small limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadAll(Path("p.ltpr")), before);
    // Nothing is left behind in the folder but the project.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(FileHandlerTest, XmlFormIsTriedFirst)
{
    auto* item = static_cast<CTestItem*>(pom.CreateObject("CTestItem", SequentialId(1)));
    item->text = "in XML";
    CXMLStorageManager writer(&pom);
    item->Save(writer.CreateStorage(item), true);
    ASSERT_EQ(CFileHandler().SaveFile(Path("p.xml").c_str(), &writer), 0);

    for (bool remap : { false, true }) {
        SCOPED_TRACE(remap);
        CPOM other(&factory);
        CStorageManager* manager = nullptr;
        EXPECT_EQ(CFileHandler().LoadFile(Path("p.xml").c_str(), &other, &manager, remap, true), 0);
        std::unique_ptr<CStorageManager> owned(manager);
        EXPECT_NE(dynamic_cast<CXMLStorageManager*>(manager), nullptr);
        std::list<CPersistentObject*> items;
        // Searched by type because the new id is not known when remap is true.
        other.GetObjectsByType("CTestItem", items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(static_cast<CTestItem*>(items.front())->text, "in XML");
        // Without remap the saved id 1 is kept, and with remap the item must have another one.
        EXPECT_EQ(items.front()->GetObjectId() == SequentialId(1), !remap);
    }
}
