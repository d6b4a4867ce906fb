#pragma once
// Action records: one class per action code of ActionScript bytecode, each
// writing itself in the layout of an action record (the code byte; for codes
// from 0x80 a 16-bit payload length and the payload) and reading itself back.
//
// A record built for writing keeps the caller's text pointers without
// copying: the texts must outlive the writing. Text a record reads is copied
// into buffers the record owns. Records live on the heap, are deleted through
// their virtual destructor by their owner and are never copied.
//
// Readers bound each record by its declared payload: the payload is taken
// whole (it must be present in the input) and the record's fields are parsed
// from it alone, so no record reads into its neighbour. A damaged record sets
// failbit on the input.

#include "recorder/swf/SwfIO.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class FlashActionRecord {
public:
    FlashActionRecord() = default;
    virtual ~FlashActionRecord() = default;
    FlashActionRecord(const FlashActionRecord&) = delete;
    FlashActionRecord& operator=(const FlashActionRecord&) = delete;

    // The generic record: its header with the stored length, then the data.
    virtual std::ostream& Write(std::ostream& out);
    // The generic record: its header, then its payload kept raw.
    virtual std::istream& ReadFrom(std::istream& in);
    // The class name, for the assembler's messages.
    virtual const char* GetClassName() const { return "FlashActionRecord"; }

    void WriteHeader(std::ostream& out, std::uint16_t length) const;
    // The header of a payload of `length` bytes; a payload beyond the 16-bit
    // length field fails the stream instead of being written mislabelled.
    bool WritePayloadHeader(std::ostream& out, std::size_t length) const;
    bool ReadHeader(std::istream& in);

    std::uint16_t GetCode() const { return m_code; }
    std::uint16_t GetLength() const { return m_length; }
    const std::uint8_t* GetRawData() const { return m_data; }

protected:
    explicit FlashActionRecord(std::uint16_t code)
        : m_code(code)
    {
    }
    // Reads the header and then exactly the declared payload into `payload`;
    // false (and failbit) when the payload is not all there.
    bool ReadPayload(std::istream& in, std::string& payload);
    // Keeps a copy of a text that was read and returns it.
    const char* KeepText(std::string text);

    std::uint16_t m_code = 0;
    std::uint16_t m_length = 0;
    const std::uint8_t* m_data = nullptr;

private:
    std::deque<std::string> m_texts;
    std::vector<std::uint8_t> m_raw;
};

// The records without a payload of their own: the class sets the code, the
// base writes the header with length 0 and reads it back.
#define LINTAVO_SWF_SIMPLE_ACTIONS(X)                                                                                  \
    X(NextFrame, 0x04)                                                                                                 \
    X(PreviousFrame, 0x05) X(Play, 0x06) X(Stop, 0x07) X(ToggleQuality, 0x08) X(StopSounds, 0x09) X(Add, 0x0A)         \
        X(Subtract, 0x0B) X(Multiply, 0x0C) X(Divide, 0x0D) X(Equals, 0x0E) X(Less, 0x0F) X(And, 0x10) X(Or, 0x11)     \
            X(Not, 0x12) X(StringEquals, 0x13) X(StringLength, 0x14) X(StringExtract, 0x15) X(Pop, 0x17)               \
                X(ToInteger, 0x18) X(GetVariable, 0x1C) X(SetVariable, 0x1D) X(SetTarget2, 0x20) X(StringAdd, 0x21)    \
                    X(GetProperty, 0x22) X(SetProperty, 0x23) X(CloneSprite, 0x24) X(RemoveSprite, 0x25)               \
                        X(Trace, 0x26) X(StartDrag, 0x27) X(EndDrag, 0x28) X(StringLess, 0x29) X(RandomNumber, 0x30)   \
                            X(MBStringLength, 0x31) X(CharToAscii, 0x32) X(AsciiToChar, 0x33) X(GetTime, 0x34)         \
                                X(MBStringExtract, 0x35) X(MBCharToAscii, 0x36) X(MBAsciToChar, 0x37) X(Delete, 0x3A)  \
                                    X(Delete2, 0x3B) X(DefineLocal, 0x3C) X(CallFunction, 0x3D) X(Return, 0x3E)        \
                                        X(Modulo, 0x3F) X(NewObject, 0x40) X(DefineLocal2, 0x41) X(InitArray, 0x42)    \
                                            X(InitObject, 0x43) X(TypeOf, 0x44) X(TargetPath, 0x45) X(Enumerate, 0x46) \
                                                X(Add2, 0x47) X(Less2, 0x48) X(Equals2, 0x49) X(ToNumber, 0x4A)        \
                                                    X(ToString, 0x4B) X(PushDuplicate, 0x4C) X(StackSwap, 0x4D)        \
                                                        X(GetMember, 0x4E) X(SetMember, 0x4F) X(Increment, 0x50)       \
                                                            X(Decrement, 0x51) X(CallMethod, 0x52) X(NewMethod, 0x53)  \
                                                                X(BitAnd, 0x60) X(BitOr, 0x61) X(BitXor, 0x62)         \
                                                                    X(BitLShift, 0x63) X(BitRShift, 0x64)              \
                                                                        X(BitURShift, 0x65) X(Call, 0x9E)

#define LINTAVO_SWF_DECLARE_SIMPLE_ACTION(name, code)                                                                  \
    class FlashAction##name : public FlashActionRecord {                                                               \
    public:                                                                                                            \
        static constexpr std::uint16_t kCode = code;                                                                   \
        FlashAction##name()                                                                                            \
            : FlashActionRecord(code)                                                                                  \
        {                                                                                                              \
        }                                                                                                              \
        std::ostream& Write(std::ostream& out) override                                                                \
        {                                                                                                              \
            WriteHeader(out, 0);                                                                                       \
            return out;                                                                                                \
        }                                                                                                              \
        const char* GetClassName() const override { return "FlashAction" #name; }                                      \
    };
LINTAVO_SWF_SIMPLE_ACTIONS(LINTAVO_SWF_DECLARE_SIMPLE_ACTION)
#undef LINTAVO_SWF_DECLARE_SIMPLE_ACTION

class FlashActionGotoFrame : public FlashActionRecord {
public:
    explicit FlashActionGotoFrame(std::uint16_t frame = 0)
        : FlashActionRecord(0x81)
        , m_frame(frame)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionGotoFrame"; }
    std::uint16_t GetFrame() const { return m_frame; }

private:
    std::uint16_t m_frame;
};

class FlashActionGetURL : public FlashActionRecord {
public:
    FlashActionGetURL(const char* url = "", const char* target = "")
        : FlashActionRecord(0x83)
        , m_url(url ? url : "")
        , m_target(target ? target : "")
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionGetURL"; }
    const char* GetURL() const { return m_url; }
    const char* GetTarget() const { return m_target; }

private:
    const char* m_url;
    const char* m_target;
};

class FlashActionStoreRegister : public FlashActionRecord {
public:
    FlashActionStoreRegister()
        : FlashActionRecord(0x87)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionStoreRegister"; }
    std::uint8_t GetRegister() const { return m_register; }

private:
    std::uint8_t m_register = 0;
};

class FlashActionConstantPool : public FlashActionRecord {
public:
    FlashActionConstantPool()
        : FlashActionRecord(0x88)
    {
    }
    // The texts, a null pointer ending the list.
    template <typename... Texts>
    explicit FlashActionConstantPool(const char* first, Texts... rest)
        : FlashActionRecord(0x88)
    {
        for (const char* text : { first, static_cast<const char*>(rest)... }) {
            if (!text)
                break;
            m_strings.push_back(text);
        }
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionConstantPool"; }
    const std::vector<const char*>& GetStrings() const { return m_strings; }

private:
    std::vector<const char*> m_strings;
};

class FlashActionWaitForFrame : public FlashActionRecord {
public:
    FlashActionWaitForFrame()
        : FlashActionRecord(0x8A)
    {
    }
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetClassName() const override { return "FlashActionWaitForFrame"; }
    std::uint16_t GetFrame() const { return m_frame; }
    std::uint8_t GetSkipCount() const { return m_skip; }

private:
    std::uint16_t m_frame = 0;
    std::uint8_t m_skip = 0;
};

// SetTarget and GotoLabel: one text.
class FlashActionTextRecord : public FlashActionRecord {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    const char* GetText() const { return m_text; }

protected:
    explicit FlashActionTextRecord(std::uint16_t code)
        : FlashActionRecord(code)
    {
    }

private:
    const char* m_text = "";
};

class FlashActionSetTarget : public FlashActionTextRecord {
public:
    FlashActionSetTarget()
        : FlashActionTextRecord(0x8B)
    {
    }
    const char* GetClassName() const override { return "FlashActionSetTarget"; }
};

class FlashActionGotoLabel : public FlashActionTextRecord {
public:
    FlashActionGotoLabel()
        : FlashActionTextRecord(0x8C)
    {
    }
    const char* GetClassName() const override { return "FlashActionGotoLabel"; }
};

// WaitForFrame2, GetURL2 and GotoFrame2: one byte.
class FlashActionByteRecord : public FlashActionRecord {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    std::uint8_t GetByte() const { return m_byte; }

protected:
    FlashActionByteRecord(std::uint16_t code, std::uint8_t value)
        : FlashActionRecord(code)
        , m_byte(value)
    {
    }

private:
    std::uint8_t m_byte;
};

class FlashActionWaitForFrame2 : public FlashActionByteRecord {
public:
    FlashActionWaitForFrame2()
        : FlashActionByteRecord(0x8D, 0)
    {
    }
    const char* GetClassName() const override { return "FlashActionWaitForFrame2"; }
};

class FlashActionGetURL2 : public FlashActionByteRecord {
public:
    explicit FlashActionGetURL2(std::uint8_t method = 0)
        : FlashActionByteRecord(0x9A, method)
    {
    }
    const char* GetClassName() const override { return "FlashActionGetURL2"; }
};

// The scene bias that may follow the flags is not carried.
class FlashActionGotoFrame2 : public FlashActionByteRecord {
public:
    FlashActionGotoFrame2()
        : FlashActionByteRecord(0x9F, 0)
    {
    }
    const char* GetClassName() const override { return "FlashActionGotoFrame2"; }
};

// Jump and If: a branch offset counted from the end of the record to the
// target record.
class FlashActionBranch : public FlashActionRecord {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    std::int16_t GetBranchOffset() const { return m_offset; }

protected:
    FlashActionBranch(std::uint16_t code, std::int16_t offset)
        : FlashActionRecord(code)
        , m_offset(offset)
    {
    }

private:
    std::int16_t m_offset;
};

class FlashActionJump : public FlashActionBranch {
public:
    explicit FlashActionJump(std::int16_t offset = 0)
        : FlashActionBranch(0x99, offset)
    {
    }
    const char* GetClassName() const override { return "FlashActionJump"; }
};

class FlashActionIf : public FlashActionBranch {
public:
    explicit FlashActionIf(std::int16_t offset = 0)
        : FlashActionBranch(0x9D, offset)
    {
    }
    const char* GetClassName() const override { return "FlashActionIf"; }
};

// Action bytes compiled ahead of time and stored in the program's resources
// under the type "PRECOMPILEDACTIONSCRIPT": complete action records, written
// as they stand inside the enclosing action list. A missing resource writes
// nothing.
class FlashActionPrecompiledData : public FlashActionRecord {
public:
    explicit FlashActionPrecompiledData(std::uint16_t resourceId);
    std::ostream& Write(std::ostream& out) override;
    const char* GetClassName() const override { return "FlashActionPrecompiledData"; }
    const std::uint8_t* GetBytes() const { return m_bytes; }
    std::uint32_t GetSize() const { return m_size; }

private:
    const std::uint8_t* m_bytes = nullptr;
    std::uint32_t m_size = 0;
};

// ---- Push ---------------------------------------------------------------

// Push value types.
enum FlashPushType : std::uint8_t {
    PushString = 0,
    PushFloat = 1,
    PushNull = 2,
    PushUndefined = 3,
    PushRegister = 4,
    PushBoolean = 5,
    PushDouble = 6,
    PushInteger = 7,
    PushConstant8 = 8,
    PushConstant16 = 9,
};

// The state both push classes share: the type byte and the value bytes. A
// push read from a stream keeps every value behind its first type byte raw,
// and a push read with no payload at all writes back the same empty record.
class FlashActionPushBase : public FlashActionRecord {
public:
    std::ostream& Write(std::ostream& out) override;
    std::istream& ReadFrom(std::istream& in) override;
    virtual std::uint16_t GetDataLength() const { return m_valueLength; }
    virtual const std::uint8_t* GetData() const { return m_value; }
    std::uint8_t GetType() const { return m_type; }

protected:
    FlashActionPushBase()
        : FlashActionRecord(0x96)
    {
    }

    std::uint8_t m_type = 0;
    bool m_hasType = true;
    const std::uint8_t* m_value = nullptr;
    std::uint16_t m_valueLength = 0;
    std::vector<std::uint8_t> m_buffer;
};

// A push over bytes the caller prepared (and keeps alive until the writing).
class FlashActionPush : public FlashActionPushBase {
public:
    FlashActionPush() = default;
    FlashActionPush(std::uint8_t type, const void* value, std::uint16_t length)
    {
        m_type = type;
        m_value = static_cast<const std::uint8_t*>(value);
        m_valueLength = length;
    }
    const char* GetClassName() const override { return "FlashActionPush"; }
};

// A push of one typed value that owns a copy of its bytes.
class FlashActionPushEx : public FlashActionPushBase {
public:
    FlashActionPushEx() = default;
    explicit FlashActionPushEx(const char* text);
    explicit FlashActionPushEx(double value);
    // Types 0 (the decimal text), 2, 5, 7 and 8; any other type throws the
    // text "Data type not implemented for FlashActionPushEx yet!".
    FlashActionPushEx(std::uint8_t type, std::int32_t value);
    const char* GetClassName() const override { return "FlashActionPushEx"; }
};
