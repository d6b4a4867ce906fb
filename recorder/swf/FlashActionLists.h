#pragma once
// The carriers of action records: the DoAction tag, the body of a
// DefineFunction record, the block of a With record, and the reader that
// turns a run of bytes back into action records by their codes.
//
// A record added for writing is only referenced: whoever built it deletes it
// after the carrier was written. Records a carrier read are its own.

#include "recorder/swf/FlashActions.h"
#include "recorder/swf/FlashRecords.h"

#include <initializer_list>
#include <memory>
#include <vector>

using FlashActionList = std::vector<FlashActionRecord*>;
using FlashOwnedActions = std::vector<std::unique_ptr<FlashActionRecord>>;

class FlashTagDoAction : public FlashSpriteEnabled {
public:
    void AddAction(FlashActionRecord* record) { m_actions.push_back(record); }
    const FlashActionList& GetActions() const { return m_actions; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    FlashActionList m_actions;
    FlashOwnedActions m_owned;
};

// A function: the record holds the name and the parameter names; the body
// follows the record and is not counted in its length.
class FlashActionDefineFunction : public FlashActionRecord {
public:
    FlashActionDefineFunction()
        : FlashActionRecord(0x9B)
    {
    }
    // The name, then the parameter names, a null pointer ending the list.
    template <typename... Params>
    explicit FlashActionDefineFunction(const char* name, Params... params)
        : FlashActionRecord(0x9B)
        , m_name(name ? name : "")
    {
        for (const char* p : std::initializer_list<const char*> { static_cast<const char*>(params)... }) {
            if (!p)
                break;
            m_params.push_back(p);
        }
    }
    void AddAction(FlashActionRecord* record) { m_body.push_back(record); }

    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionDefineFunction"; }

    const char* GetName() const { return m_name; }
    const std::vector<const char*>& GetParameters() const { return m_params; }
    const FlashActionList& GetBody() const { return m_body; }

private:
    const char* m_name = "";
    std::vector<const char*> m_params;
    FlashActionList m_body;
    FlashOwnedActions m_owned;
};

class FlashActionWith : public FlashActionRecord {
public:
    FlashActionWith()
        : FlashActionRecord(0x94)
    {
    }
    void AddAction(FlashActionRecord* record) { m_body.push_back(record); }

    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionWith"; }
    const FlashActionList& GetBody() const { return m_body; }

private:
    FlashActionList m_body;
    FlashOwnedActions m_owned;
};

// Reads action records, each made by its code (an unknown code becomes a
// generic record kept raw), into a list and the owner list beside it.
// A damaged record, or a function or With body that its input cuts short,
// fails the input; an input that ends before the end byte ends the list
// there.
class FlashActionVectorImporter {
public:
    virtual ~FlashActionVectorImporter() = default;

    // Records up to the end byte 0, which is consumed.
    bool Import(std::istream& in, FlashActionList& actions, FlashOwnedActions& owned);
    // The records of a block of `size` bytes (no end byte).
    bool ImportBlock(std::istream& in, FlashActionList& actions, FlashOwnedActions& owned, std::uint32_t size);

    // A new record of the class that bears `code`.
    static std::unique_ptr<FlashActionRecord> CreateRecord(std::uint8_t code);

private:
    bool ReadOne(std::istream& in, std::uint8_t code, FlashActionList& actions, FlashOwnedActions& owned);
};
