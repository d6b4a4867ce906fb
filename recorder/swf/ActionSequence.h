#pragma once
// The script assembler. A builder appends action records in order, places
// named labels between them and appends Jump and If records that name a
// label instead of an offset; emitting the sequence (into a DoAction tag, a
// function body or a stream) first replaces every such branch by one that
// carries the byte offset to the first record after its label.
//
// Records the sequence builds are its own; records handed in with owned =
// false stay the caller's and must outlive the emitting. Emitted records stay
// the sequence's: a DoAction tag or function filled from it must be written
// before the sequence is destroyed.
//
// A missing or duplicate label and a branch out of the 16-bit range are
// programming errors of the builder: they are shown in a message box
// captioned "Error" and followed by a debugger break (both replaceable, see
// SetActionErrorHooks). A branch out of range is never written truncated:
// its record fails the output stream it is written to.

#include "recorder/base/AutoDelPtr.h"
#include "recorder/swf/FlashActionLists.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// How programming errors of assembled scripts reach a person: `show` gets
// the text and the caption, `breakIntoDebugger` runs after it. The defaults
// show the text in a message box (on standard error where no window system
// is linked) and stop in an attached debugger; without one they go on.
struct ActionErrorHooks {
    void (*show)(const char* text, const char* caption) = nullptr;
    void (*breakIntoDebugger)() = nullptr;
};
// Replaces the hooks (null members keep the defaults); returns the old ones.
ActionErrorHooks SetActionErrorHooks(ActionErrorHooks hooks);

class CActionSequence : public CBank {
public:
    CActionSequence() = default;
    ~CActionSequence() override;

    virtual void AddAction(FlashActionRecord* record, bool owned);
    virtual void AddSequence(const CActionSequence& other);
    virtual void AppendToDefineFunction(FlashActionDefineFunction& function);
    virtual void AppendToDoAction(FlashTagDoAction& tag);
    virtual void Clear();
    virtual bool AddLabel(const char* name);
    virtual bool AddJump(const char* label);
    virtual bool AddIf(const char* label);
    // Sets the variable to the array of the texts, in order.
    virtual bool AddSetArrayVariable(const char* name, std::uint32_t count, const char* const* values);
    // Leaves element `index` of the array variable on the stack.
    virtual void AddGetArrayElement(const char* name, std::int32_t index);
    // Entries, labels included.
    virtual std::uint16_t GetCount() const;
    // Bytes of the emitted records (branches have their size before they are
    // resolved); GetByteSize is the same without the 16-bit limit.
    virtual std::uint16_t GetSize() const;
    std::uint32_t GetByteSize() const;
    virtual std::ostream& Write(std::ostream& out);

protected:
    struct Entry {
        FlashActionRecord* record = nullptr;
        std::optional<std::string> label;
        bool owned = false;
    };
    virtual std::int16_t GetBranchOffset(std::size_t branch, const std::string& label);
    virtual void ResolveOffsets();

private:
    // Appends a record the sequence made.
    template <typename T>
    T* Own(T* record)
    {
        AddAction(record, true);
        return record;
    }
    const char* FormatNumber(std::int32_t value);
    bool AddBranch(FlashActionBranch* branch, const char* label);
    // The offset from branch entry `branch` to `label`; false (after the
    // message) when the label is missing (offset 0) or the offset does not
    // fit 16 bits (offset as computed).
    bool FindOffset(std::size_t branch, const std::string& label, std::int64_t& offset) const;
    // Bytes of the records of entries [first, last).
    std::uint32_t MeasureRange(std::size_t first, std::size_t last) const;

    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<char[]>> m_texts;
};
