#include "recorder/base/AutoDelPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_deleted;

struct Record {
    explicit Record(std::string name)
        : name(std::move(name))
    {
    }
    virtual ~Record() { g_deleted.push_back(name); }
    std::string name;
};

struct DerivedRecord : Record {
    explicit DerivedRecord(std::string name, bool* flag)
        : Record(std::move(name))
        , flag(flag)
    {
    }
    ~DerivedRecord() override { *flag = true; }
    bool* flag;
};

class Assembler : public CBank {
public:
    ~Assembler() override { g_deleted.push_back("assembler"); }
};

TEST(BankTest, DeletesInRegistrationOrderAfterDerivedDestructor)
{
    g_deleted.clear();
    {
        Assembler bank;
        Record* a = bank.Hold(new Record("A"));
        EXPECT_EQ(a->name, "A"); // Hold hands back the same pointer.
        bank.Hold(new Record("B"));
        bank.Add(new CAutoDelPtr<Record>(new Record("C")));
        EXPECT_EQ(AddAutoDelete(bank, new Record("E"))->name, "E");
    }
    EXPECT_EQ(g_deleted, (std::vector<std::string> { "assembler", "A", "B", "C", "E" }));
}

TEST(BankTest, EmptyBankAndNullHolderTouchNothing)
{
    g_deleted.clear();
    {
        CBank empty;
    }
    {
        CBank bank;
        bank.Hold(static_cast<Record*>(nullptr));
        bank.Add(new CAutoDelPtr<Record>(nullptr));
    }
    EXPECT_TRUE(g_deleted.empty());
}

TEST(BankTest, DerivedObjectHeldThroughBaseIsDeletedWhole)
{
    g_deleted.clear();
    bool derivedRan = false;
    {
        CBank bank;
        Record* base = new DerivedRecord("D", &derivedRan);
        bank.Hold(base); // CAutoDelPtr<Record>
    }
    EXPECT_TRUE(derivedRan);
    EXPECT_EQ(g_deleted, std::vector<std::string> { "D" });
}

TEST(BankTest, TextBufferIsFreedAsArray)
{
    // Under AddressSanitizer a buffer freed with the wrong form of delete,
    // or not freed, fails this test.
    CBank bank;
    char* text = bank.Hold(new char[16]);
    text[0] = 'x';
    AddAutoDeleteBuffer(bank, new char[4])[0] = 'y';
}

} // namespace
