/*
 * Turns a project object into one block of bytes and such a block back into objects. WriteBlock
 * saves through a temporary factory and manager. On the way back, CLoadedBlock::Load has ScanBlock
 * walk the raw bytes before the store parses them, loads the objects into a manager of its own and
 * sorts them into overlays, streams and actions. MoveInto hands them to another manager, while the
 * holds taken in Load last until Free, which runs at the next Load or on destruction.
 */
#include "recorder/app/OverlayClipboard.h"

#include "recorder/model/Action.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/MediaStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/Overlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>

namespace overlay_clipboard {

namespace {

// The store's value types.
constexpr uint16_t kLong = 0, kDouble = 1, kBool = 2, kString = 3, kBinary = 5;

// A forward cursor over borrowed bytes. A read that does not fit returns false and leaves the
// position where it was, so callers can chain reads with && and stop at the first failure.
class Reader {
public:
    Reader(const unsigned char* data, size_t size)
        : m_at(data)
        , m_end(data + size)
    {
    }
    bool Take(size_t count, const unsigned char*& out)
    {
        // Compares against what is left instead of computing m_at + count, which could run past
        // the buffer for a length such as 0xFFFFFFFF read from the block.
        if (size_t(m_end - m_at) < count)
            return false;
        out = m_at;
        m_at += count;
        return true;
    }
    bool U32(uint32_t& value)
    {
        const unsigned char* p = nullptr;
        if (!Take(4, p))
            return false;
        // Copied because names of varying length leave the fields at unaligned addresses.
        std::memcpy(&value, p, 4);
        return true;
    }
    bool U16(uint16_t& value)
    {
        const unsigned char* p = nullptr;
        if (!Take(2, p))
            return false;
        std::memcpy(&value, p, 2);
        return true;
    }
    bool Skip(size_t count)
    {
        const unsigned char* p = nullptr;
        return Take(count, p);
    }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
};

// Load can create only the classes registered here, a narrower set than the one WriteBlock saves
// with.
void RegisterKind(CFactory& factory, Kind kind)
{
    // The overlays, their actions and the streams a video clip keeps; a
    // still image stream only where the format holds one.
    RegisterOverlayClasses(factory);
    factory.RegisterType<CActionGotoMarker>("");
    factory.RegisterType<CActionOpenURL>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionPlay>("");
    factory.RegisterType<CActionEmail>("");
    factory.RegisterType<CVideoStream>("");
    factory.RegisterType<CAudioStream>("");
    if (kind == Kind::MediaStream)
        factory.RegisterType<CSolidBackgroundStream>("");
}

} // namespace

std::vector<unsigned char> WriteBlock(CPersistentObject& object)
{
    std::vector<unsigned char> block;
    CFactory factory;
    RegisterAllProjectClasses(factory);
    CPOM pom(&factory);
    CBinStorageManager manager(&pom);
    CStorage* storage = manager.CreateStorage(&object);
    void* data = nullptr;
    LONG length = 0;
    // Any failed step leaves the block empty. The size limit is the one ScanBlock applies, so a
    // block too large to be read back is not handed out.
    if (storage && object.Save(storage, true) && manager.Save(data, length) && data && length > 0
        && size_t(length) <= kMaxBlock)
        block.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + length);
    // The buffer belongs to this function whether or not it was copied; free accepts null when
    // nothing was written.
    std::free(data);
    return block;
}

// Walks the layout without creating objects: a count, then per object a type name, a 16-byte id
// and its properties, each with a name, a 16-bit type and a value. The vectors are appended to as
// the walk goes, so after false they may hold a partial result.
bool ScanBlock(const void* data, size_t size, std::vector<GUID>& objects, std::vector<GUID>& sixteenByteValues)
{
    if (!data || size < 4 || size > kMaxBlock)
        return false;
    Reader in(static_cast<const unsigned char*>(data), size);
    uint32_t count = 0;
    // Each object takes at least its type length, id and property count.
    if (!in.U32(count) || count == 0 || count > (size - 4) / 24)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t typeLength = 0, properties = 0;
        const unsigned char* id = nullptr;
        if (!in.U32(typeLength) || !in.Skip(typeLength) || !in.Take(16, id) || !in.U32(properties))
            return false;
        GUID guid;
        std::memcpy(&guid, id, 16);
        objects.push_back(guid);
        for (uint32_t p = 0; p < properties; ++p) {
            uint32_t nameLength = 0, length = 0;
            uint16_t type = 0;
            if (!in.U32(nameLength) || !in.Skip(nameLength) || !in.U16(type))
                return false;
            bool ok = false;
            switch (type) {
            case kLong:
                ok = in.Skip(4);
                break;
            case kDouble:
                ok = in.Skip(8);
                break;
            case kBool:
                ok = in.Skip(1);
                break;
            case kString:
                // The length counts two-byte units: 5 means 10 bytes to skip. Checking it against
                // size / 2 first keeps the doubling from wrapping where size_t has 32 bits.
                ok = in.U32(length) && length <= size / 2 && in.Skip(size_t(length) * 2);
                break;
            case kBinary: {
                const unsigned char* bytes = nullptr;
                ok = in.U32(length) && in.Take(length, bytes);
                // A reference is stored as a GUID, so only values of exactly 16 bytes can be one;
                // others are just stepped over.
                if (ok && length == 16) {
                    std::memcpy(&guid, bytes, 16);
                    sixteenByteValues.push_back(guid);
                }
                break;
            }
            // The size of an unknown type is not known, so the walk cannot go on and ok stays
            // false.
            default:
                break;
            }
            if (!ok)
                return false;
        }
    }
    return true;
}

CLoadedBlock::CLoadedBlock() = default;

CLoadedBlock::~CLoadedBlock()
{
    Free();
}

void CLoadedBlock::Free()
{
    // The actions the overlays hold go with them; the others are freed here.
    std::set<IAction*> held;
    // Collected before any release, while the overlays can still be asked for their lists.
    for (IOverlay* overlay : m_overlays) {
        held.insert(overlay->GetOnShowActions().begin(), overlay->GetOnShowActions().end());
        held.insert(overlay->GetOnClickActions().begin(), overlay->GetOnClickActions().end());
        for (std::vector<IAction*>* list : overlay->GetOwnActionLists())
            if (list)
                held.insert(list->begin(), list->end());
    }
    // An overlay still alive after its release holds its actions, as does
    // one the project took; only the overlays freed now free theirs, which
    // were counted above.
    std::vector<IOverlay*> overlays = std::move(m_overlays);
    // Moving the lists into locals empties the members, so a later Free does not release the same
    // objects twice.
    std::vector<IMediaStream*> streams = std::move(m_streams);
    std::vector<IAction*> actions = std::move(m_actions);
    m_topOverlays.clear();
    m_pStream = nullptr;
    for (IMediaStream* stream : streams)
        stream->Release();
    for (IOverlay* overlay : overlays)
        overlay->Release();
    // Only the pointer is compared, since an action in the set may already be gone with its
    // overlay.
    for (IAction* action : actions)
        if (!held.contains(action))
            delete action;
    // The manager was built on the factory's pointer, so it goes first.
    m_pom.reset();
    m_factory.reset();
}

bool CLoadedBlock::Load(const void* data, size_t size, Kind kind, CPOM* project)
{
    Free();
    std::vector<GUID> ids, values;
    if (!ScanBlock(data, size, ids, values))
        return false;
    // A value that names a live object of the project and no object of the
    // block is a reference out of the block: the block is refused.
    if (project) {
        // Byte order has no meaning for the ids; the sort and the binary search only need the same
        // consistent order.
        auto before = [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; };
        std::sort(ids.begin(), ids.end(), before);
        for (const GUID& value : values)
            if (!std::binary_search(ids.begin(), ids.end(), value, before) && !(value == GUID {})
                && project->GetObject(value))
                return false;
    }
    m_factory = std::make_unique<CFactory>();
    RegisterKind(*m_factory, kind);
    m_pom = std::make_unique<CPOM>(m_factory.get());
    bool loaded = false;
    {
        CBinStorageManager manager(m_pom.get());
        loaded = manager.Load(data, static_cast<LONG>(size), true);
    }
    // Objects are collected even when loading failed, so that those already created are held here
    // and Free can dispose of them.
    std::list<CPersistentObject*> objects;
    m_pom->GetAllObjects(objects);
    for (CPersistentObject* object : objects) {
        if (IOverlay* overlay = AsOverlay(object)) {
            // This hold is the one Free gives back with Release; streams get the same below.
            overlay->AddRef();
            m_overlays.push_back(overlay);
        } else if (IMediaStream* stream = AsMediaStream(object)) {
            stream->AddRef();
            m_streams.push_back(stream);
            if (auto* still = dynamic_cast<CSolidBackgroundStream*>(stream); still && !m_pStream)
                m_pStream = still;
        } else if (IAction* action = AsAction(object)) {
            // Actions are kept as plain pointers without a hold; Free deletes those that no
            // overlay lists.
            m_actions.push_back(action);
        }
    }
    if (!loaded)
        return false;
    // An overlay owned by a still image stream is reached through that stream, so it is not
    // offered separately.
    for (IOverlay* overlay : m_overlays)
        if (!overlay->GetOwningSolidBackgroundStream())
            m_topOverlays.push_back(overlay);
    if (kind == Kind::Overlay)
        return !m_topOverlays.empty();
    // A still image stream of zero length counts as missing.
    return m_pStream && m_pStream->GetLength() > 0;
}

// Does nothing before a block has been loaded. The member lists stay as they are, so Free still
// gives back this object's holds afterwards.
void CLoadedBlock::MoveInto(CPOM& pom)
{
    if (!m_pom)
        return;
    std::list<CPersistentObject*> objects;
    m_pom->GetAllObjects(objects);
    for (CPersistentObject* object : objects)
        object->SetPOM(&pom, ID_NULL_OBJECT);
}

} // namespace overlay_clipboard
