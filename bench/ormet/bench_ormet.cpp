// Objects per second for saving and loading 100,000 objects of 10
// properties each (three integers, three doubles, three strings and one
// reference) in the binary and the XML form. The peers move the same
// records without the library: the binary ones by hand-written appends and
// reads of the same bytes and through cereal's binary archive (the
// reference resolved by its pointer tracking), the XML one through pugixml
// directly. Then the undo manager's steps on a project of 10,000 objects,
// one of which changes per step, and the peak memory of a load, measured in
// a fresh process (this program started again) against what the loaded
// objects hold. A table at the end puts each figure beside its peer.
#include "persist/Ormet.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <pugixml.hpp>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; MeasureLoadInChild passes the environment on to
// the process it starts.
extern char** environ;

namespace {

constexpr int kObjects = 100000;

// The object that the store saves and loads. Its ten properties are also written out by hand in
// WriteBytes, WritePugi and CerealObject, so a property added here must be added there too, or the
// peers no longer move the same data.
class CBenchObject : public CPersistentObject {
    ORMET_TYPE(CBenchObject)

    bool Save(CStorage* storage, bool saveReferenced) override
    {
        // These names are the keys that Load asks for, so the two methods must be changed
        // together.
        storage->Save("lFirst", first);
        storage->Save("lSecond", second);
        storage->Save("lThird", third);
        storage->Save("dScale", scale);
        storage->Save("dOffset", offset);
        storage->Save("dRate", rate);
        storage->Save("sName", name);
        storage->Save("sPath", path);
        storage->Save("sNote", note);
        // Callers here pass false for saveReferenced and save each object in their own loop; the
        // reference adds the link, not another save.
        storage->SaveObjectRef("m_pNext", next, saveReferenced);
        return true;
    }
    bool Load(CStorage* storage) override
    {
        // The chain stops at the first property that fails, while the reference is read in either
        // case and has no part in the result.
        bool ok = storage->Load("lFirst", first) && storage->Load("lSecond", second) && storage->Load("lThird", third)
            && storage->Load("dScale", scale) && storage->Load("dOffset", offset) && storage->Load("dRate", rate)
            && storage->Load("sName", name) && storage->Load("sPath", path) && storage->Load("sNote", note);
        next = storage->LoadObjectRef("m_pNext");
        return ok;
    }

    LONG first { 0 }, second { 0 }, third { 0 };
    double scale { 0 }, offset { 0 }, rate { 0 };
    CString name, path, note;
    // A plain pointer that owns nothing: the target is another object of the same CPOM.
    CPersistentObject* next { nullptr };
};

// The objects that the save benchmarks write and the peers copy. Each points at the one made
// before it, so all but the first hold a reference and the whole set is one chain 100,000 long.
struct World {
    World()
    {
        // The type has to be registered before CreateObject can make it by name.
        factory.RegisterType<CBenchObject>("");
        CBenchObject* previous = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            auto* object = static_cast<CBenchObject*>(pom.CreateObject("CBenchObject", ID_NULL_OBJECT));
            object->first = i;
            object->second = -i * 7;
            object->third = i ^ 0x5A5A;
            // Thirds have no short decimal form, so the XML writers have to produce long numbers
            // for them.
            object->scale = i / 3.0;
            object->offset = 1e6 - i;
            object->rate = 29.97;
            object->name.Format("Overlay_%d", i);
            object->path = "recordings\\capture_0001.avi";
            object->note = "a note of moderate length for every object";
            object->next = previous;
            previous = object;
        }
    }
    // Declared before pom, which is given its address, and therefore destroyed after it.
    CFactory factory;
    CPOM pom { &factory };
};

// Built on the first call, which the benchmarks make before their timed loops. The child that
// measures memory never calls it, so these objects do not weigh on its figures.
World& TheWorld()
{
    static World world;
    return world;
}

// Makes one storage per object, lets each object fill its own, and has the manager join them into
// one buffer. Listing the objects is part of the work here, unlike in SaveObjects, so
// UndoWholeProjectSnapshot pays for it too.
template <typename Manager>
std::vector<char> SaveAll(CPOM& pom)
{
    Manager manager(&pom);
    std::list<CPersistentObject*> all;
    pom.GetAllObjects(all);
    for (auto* object : all)
        object->Save(manager.CreateStorage(object), false);
    // Save hands the buffer over to the caller, who has to release it with std::free.
    void* data = nullptr;
    LONG length = 0;
    if (!manager.Save(data, length))
        std::abort();
    std::vector<char> bytes(static_cast<char*>(data), static_cast<char*>(data) + length);
    std::free(data);
    return bytes;
}

// The store's part of a save: from the objects (listed beforehand, as the
// peers' records are) to the buffer the manager hands out.
template <typename Manager>
size_t SaveObjects(CPOM& pom, const std::vector<CPersistentObject*>& objects)
{
    // The manager is made and destroyed inside this function, so both count in the time of a save.
    Manager manager(&pom);
    for (auto* object : objects)
        object->Save(manager.CreateStorage(object), false);
    void* data = nullptr;
    LONG length = 0;
    if (!manager.Save(data, length))
        std::abort();
    benchmark::DoNotOptimize(data);
    std::free(data);
    return static_cast<size_t>(length);
}

template <typename Manager>
void Save(benchmark::State& state)
{
    World& world = TheWorld();
    std::list<CPersistentObject*> all;
    world.pom.GetAllObjects(all);
    std::vector<CPersistentObject*> objects(all.begin(), all.end());
    size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveObjects<Manager>(world.pom, objects);
    // The library multiplies the value by the iterations and divides by the time: 100,000 objects
    // in 50 ms show as 2,000,000 a second.
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Every load below is timed from its input to the objects in memory; what
// it made is freed untimed, and the free memory handed back to the system,
// so that each load starts on fresh pages, as the first load in a program
// does. (Left to the allocator, whether a free gave memory back depended on
// what was freed: some loads started on reused pages and others on fresh
// ones by accident.)
template <typename Free>
void FreeUntimed(benchmark::State& state, Free free)
{
    state.PauseTiming();
    // The callback has to give up capacity as well as contents. A vector that is only cleared
    // keeps its block, and malloc_trim cannot return pages that are still allocated; hence the
    // swaps and the shrink_to_fit in the callers.
    free();
    malloc_trim(0);
    state.ResumeTiming();
}

template <typename Manager>
void Load(benchmark::State& state)
{
    World& world = TheWorld();
    std::vector<char> bytes = SaveAll<Manager>(world.pom);
    for (auto _ : state) {
        // On the heap, like the manager, so that the callback below decides when they end; as
        // locals they would be destroyed with the timer running.
        auto* pom = new CPOM(&world.factory);
        auto manager = std::make_unique<Manager>(pom);
        // A load that brings back fewer objects would look fast, so a wrong count ends the program
        // instead of giving a figure.
        if (!manager->Load(bytes.data(), static_cast<LONG>(bytes.size()), false) || pom->Size() != kObjects)
            std::abort();
        // The storages the load keeps, then the objects.
        FreeUntimed(state, [&] {
            // The manager goes first because it was given the pointer to pom.
            manager.reset();
            delete pom;
        });
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- peers: the same records without the library ----

struct Record {
    // The plain form of an object. The reference is kept as the target's id, so the hand-written
    // and pugixml loads read it but do not turn it into a pointer; the cereal peer does.
    GUID id;
    LONG first, second, third;
    double scale, offset, rate;
    std::string name, path, note;
    GUID next;
};

std::vector<Record> Records()
{
    std::vector<Record> records;
    std::list<CPersistentObject*> all;
    TheWorld().pom.GetAllObjects(all);
    for (auto* object : all) {
        auto* o = static_cast<CBenchObject*>(object);
        records.push_back({ o->GetObjectId(), o->first, o->second, o->third, o->scale, o->offset, o->rate,
                            o->name.GetString(), o->path.GetString(), o->note.GetString(),
                            o->next ? o->next->GetObjectId() : ID_NULL_OBJECT });
    }
    return records;
}

// Appends values in the host's byte order, with no alignment between them. Texts have a 32-bit
// length first, and a property name is followed by a two-byte type code: "dRate" takes 4 + 5 + 2 =
// 11 bytes.
struct ByteWriter {
    void raw(const void* p, size_t n)
    {
        out.insert(out.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    }
    void u32(uint32_t v) { raw(&v, 4); }
    void text(const char* s)
    {
        u32(static_cast<uint32_t>(std::strlen(s)));
        raw(s, std::strlen(s));
    }
    void name(const char* s, uint16_t code)
    {
        text(s);
        raw(&code, 2);
    }
    // The count includes the terminator, so "abc" is written as 4 and then eight bytes.
    void utf16(const std::string& s)
    {
        // The texts are ASCII: one unit per byte, and the terminator.
        u32(static_cast<uint32_t>(s.size() + 1));
        for (char c : s) {
            uint16_t unit = static_cast<unsigned char>(c);
            raw(&unit, 2);
        }
        uint16_t zero = 0;
        raw(&zero, 2);
    }
    std::vector<char> out;
};

// Reads what ByteWriter wrote. The position never passes the end, so size - pos cannot wrap; a
// read that does not fit returns false and moves nothing past what was already read.
struct ByteReader {
    bool raw(void* p, size_t n)
    {
        // Compared with what is left rather than as pos + n, which could overflow for a huge n.
        if (n > size - pos)
            return false;
        std::memcpy(p, data + pos, n);
        pos += n;
        return true;
    }
    bool u32(uint32_t& v) { return raw(&v, 4); }
    // A length-prefixed text, and the type code that follows a property name.
    bool skip_text(size_t after = 0)
    {
        uint32_t n;
        if (!u32(n) || n + after > size - pos)
            return false;
        pos += n + after;
        return true;
    }
    bool skip_name() { return skip_text(2); }
    bool utf16(std::string& s)
    {
        uint32_t n;
        // The terminator is counted, so 0 is not a valid length, and n - 1 below would wrap on it.
        // Halving the remaining bytes avoids doubling n before it is known to fit.
        if (!u32(n) || n == 0 || n > (size - pos) / 2)
            return false;
        s.resize(n - 1);
        // Takes the low byte of each unit, which is the whole character for ASCII on a
        // little-endian host.
        for (uint32_t i = 0; i + 1 < n; ++i)
            s[i] = data[pos + 2 * i];
        pos += 2 * n;
        return true;
    }
    const char* data;
    size_t size;
    size_t pos { 0 };
};

// Writes the object count, then for each object its type name, id, property count and properties.
// The properties go by name in alphabetical order, not in the order CBenchObject saves them.
// PeerBytesLoad reads by position, so the order of these lines is the format and has to change in
// both places.
std::vector<char> WriteBytes(const std::vector<Record>& records)
{
    ByteWriter w;
    w.u32(static_cast<uint32_t>(records.size()));
    for (const Record& r : records) {
        w.text("CBenchObject");
        w.raw(&r.id, 16);
        w.u32(10);
        w.name("dOffset", 1), w.raw(&r.offset, 8);
        w.name("dRate", 1), w.raw(&r.rate, 8);
        w.name("dScale", 1), w.raw(&r.scale, 8);
        w.name("lFirst", 0), w.raw(&r.first, 4);
        w.name("lSecond", 0), w.raw(&r.second, 4);
        w.name("lThird", 0), w.raw(&r.third, 4);
        // The reference has a byte length before its id, which the loader reads into length; the
        // numbers have none.
        w.name("m_pNext", 5), w.u32(16), w.raw(&r.next, 16);
        w.name("sName", 3), w.utf16(r.name);
        w.name("sNote", 3), w.utf16(r.note);
        w.name("sPath", 3), w.utf16(r.path);
    }
    // A member of a local is not moved on return by itself; without std::move the whole buffer
    // would be copied within the timed part.
    return std::move(w.out);
}

void PeerBytesSave(benchmark::State& state)
{
    std::vector<Record> records = Records();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteBytes(records));
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

void PeerBytesLoad(benchmark::State& state)
{
    std::vector<char> bytes = WriteBytes(Records());
    std::vector<Record> records;
    for (auto _ : state) {
        ByteReader r { bytes.data(), bytes.size() };
        uint32_t count = 0, properties = 0, length = 0;
        // Every read below is guarded by ok: after the first failure the rest are skipped, and one
        // test after the loop is enough. If the count itself cannot be read it stays 0 and no
        // record is visited.
        bool ok = r.u32(count);
        // The records were given up at the end of the pass before, so this allocates all of them
        // afresh each time.
        records.resize(count);
        for (Record& rec : records) {
            // Names are stepped over without being compared, which makes this the least work a
            // reader of this layout can do.
            ok = ok && r.skip_text() && r.raw(&rec.id, 16) && r.u32(properties);
            ok = ok && r.skip_name() && r.raw(&rec.offset, 8) && r.skip_name() && r.raw(&rec.rate, 8) && r.skip_name()
                && r.raw(&rec.scale, 8);
            ok = ok && r.skip_name() && r.raw(&rec.first, 4) && r.skip_name() && r.raw(&rec.second, 4) && r.skip_name()
                && r.raw(&rec.third, 4);
            ok = ok && r.skip_name() && r.u32(length) && r.raw(&rec.next, 16);
            ok = ok && r.skip_name() && r.utf16(rec.name) && r.skip_name() && r.utf16(rec.note) && r.skip_name()
                && r.utf16(rec.path);
        }
        if (!ok)
            std::abort();
        benchmark::DoNotOptimize(records);
        FreeUntimed(state, [&] { std::vector<Record>().swap(records); });
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

std::string GuidText(const GUID& id)
{
    char text[40];
    GuidToStringA(id, text, sizeof text);
    return text;
}

std::string WritePugi(const std::vector<Record>& records)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Document");
    char number[40];
    for (const Record& r : records) {
        pugi::xml_node e = root.append_child("CBenchObject");
        e.append_attribute("OId") = GuidText(r.id).c_str();
        e.append_attribute("lFirst") = static_cast<int>(r.first);
        e.append_attribute("lSecond") = static_cast<int>(r.second);
        e.append_attribute("lThird") = static_cast<int>(r.third);
        for (auto [name, value] : { std::pair { "dScale", r.scale }, { "dOffset", r.offset }, { "dRate", r.rate } }) {
            // Seventeen significant digits are enough for any double to come back unchanged: 0.1
            // is written as 0.10000000000000001.
            std::snprintf(number, sizeof number, "%.17g", value);
            e.append_attribute(name) = number;
        }
        e.append_attribute("sName") = r.name.c_str();
        e.append_attribute("sPath") = r.path.c_str();
        e.append_attribute("sNote") = r.note.c_str();
        // Only the first object made has no next, and its attribute is left out.
        if (r.next != ID_NULL_OBJECT)
            e.append_attribute("m_pNext") = GuidText(r.next).c_str();
    }
    std::ostringstream out;
    // The raw format adds no indentation or line breaks between the elements.
    document.save(out, "", pugi::format_raw);
    return out.str();
}

void PeerPugiSave(benchmark::State& state)
{
    std::vector<Record> records = Records();
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePugi(records));
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

void PeerPugiLoad(benchmark::State& state)
{
    std::string text = WritePugi(Records());
    std::vector<Record> records;
    for (auto _ : state) {
        auto document = std::make_unique<pugi::xml_document>();
        // load_buffer parses a copy of its own, so the text stays intact for the next pass. The
        // in-place variant would write into it.
        if (!document->load_buffer(text.data(), text.size(), pugi::parse_full))
            std::abort();
        // The tree is then turned into records, because the store's load also ends with typed
        // fields and not with text.
        for (pugi::xml_node e : document->document_element().children()) {
            Record r {};
            GuidFromStringA(e.attribute("OId").value(), &r.id);
            r.first = e.attribute("lFirst").as_int();
            r.second = e.attribute("lSecond").as_int();
            r.third = e.attribute("lThird").as_int();
            r.scale = std::atof(e.attribute("dScale").value());
            r.offset = std::atof(e.attribute("dOffset").value());
            r.rate = std::atof(e.attribute("dRate").value());
            r.name = e.attribute("sName").value();
            r.path = e.attribute("sPath").value();
            r.note = e.attribute("sNote").value();
            GuidFromStringA(e.attribute("m_pNext").value(), &r.next);
            records.push_back(std::move(r));
        }
        if (records.size() != static_cast<size_t>(kObjects))
            std::abort();
        benchmark::DoNotOptimize(records);
        // The tree and the records both live until here, so the cost of destroying either stays
        // out of the time.
        FreeUntimed(state, [&] {
            document.reset();
            std::vector<Record>().swap(records);
        });
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- peer: cereal's binary archive ----

struct CerealObject {
    std::array<uint8_t, 16> id;
    int32_t first, second, third;
    double scale, offset, rate;
    std::string name, path, note;
    std::shared_ptr<CerealObject> next;

    // cereal calls this for saving and for loading, so the order of the arguments is the file
    // layout in both directions.
    template <typename Archive>
    void serialize(Archive& archive)
    {
        archive(id, first, second, third, scale, offset, rate, name, path, note, next);
    }
};

// The objects in the order they were made, each pointing at the one before,
// so that the archive writes every object once and then its id.
std::vector<std::shared_ptr<CerealObject>> CerealObjects()
{
    std::vector<std::shared_ptr<CerealObject>> objects;
    std::map<const CPersistentObject*, std::shared_ptr<CerealObject>> made;
    std::list<CPersistentObject*> all;
    TheWorld().pom.GetAllObjects(all);
    std::vector<CBenchObject*> order;
    for (auto* object : all)
        order.push_back(static_cast<CBenchObject*>(object));
    // Sorting by first restores the order of creation, whatever order the list came in. Each
    // object's target has then been copied before it; otherwise made.at would throw.
    std::sort(order.begin(), order.end(), [](CBenchObject* a, CBenchObject* b) { return a->first < b->first; });
    for (CBenchObject* o : order) {
        auto c = std::make_shared<CerealObject>();
        GUID id = o->GetObjectId();
        std::memcpy(c->id.data(), &id, 16);
        c->first = o->first, c->second = o->second, c->third = o->third;
        c->scale = o->scale, c->offset = o->offset, c->rate = o->rate;
        c->name = o->name.GetString(), c->path = o->path.GetString(), c->note = o->note.GetString();
        c->next = o->next ? made.at(o->next) : nullptr;
        // Maps the original to its copy, so that next can point at the same shared object that the
        // vector holds. cereal recognises it by that address.
        made[o] = c;
        objects.push_back(c);
    }
    return objects;
}

// Unlinks the chain first: the last object's end would otherwise end the
// one before it, and so on, 100,000 calls deep.
void FreeCerealObjects(std::vector<std::shared_ptr<CerealObject>>& objects)
{
    // By the time the vector is cleared, each object stands alone and its end touches no other.
    for (auto& object : objects)
        object->next.reset();
    objects.clear();
}

// Lets an istream read straight from memory the caller owns, without the copy a string stream
// would make. The bytes must outlive it, and the const_cast is needed only because setg takes
// non-const pointers.
struct MemoryInput : std::streambuf {
    MemoryInput(const char* data, size_t size)
    {
        char* begin = const_cast<char*>(data);
        setg(begin, begin, begin + size);
    }
};

std::string CerealBytes(const std::vector<std::shared_ptr<CerealObject>>& objects)
{
    std::ostringstream out;
    {
        // cereal promises complete output only once the archive is destroyed, hence the block that
        // ends before the text is taken.
        cereal::BinaryOutputArchive archive(out);
        archive(objects);
    }
    return out.str();
}

void PeerCerealSave(benchmark::State& state)
{
    auto objects = CerealObjects();
    // The time includes the copy that str() makes of the finished stream.
    for (auto _ : state)
        benchmark::DoNotOptimize(CerealBytes(objects));
    FreeCerealObjects(objects);
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

void PeerCerealLoad(benchmark::State& state)
{
    auto objects = CerealObjects();
    std::string bytes = CerealBytes(objects);
    // The originals are freed before the loop, so that only the bytes are left to load from.
    FreeCerealObjects(objects);
    std::vector<std::shared_ptr<CerealObject>> loaded;
    for (auto _ : state) {
        {
            // The archive keeps shared pointers to what it has loaded. Ending it with this block
            // leaves the objects owned by the vector and by each other alone, so FreeCerealObjects
            // really frees them.
            MemoryInput buffer(bytes.data(), bytes.size());
            std::istream in(&buffer);
            cereal::BinaryInputArchive archive(in);
            archive(loaded);
        }
        // The last object made must have a target, so this checks that references came back as
        // well as the number of objects.
        if (loaded.size() != static_cast<size_t>(kObjects) || !loaded.back()->next)
            std::abort();
        FreeUntimed(state, [&] {
            FreeCerealObjects(loaded);
            loaded.shrink_to_fit();
        });
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- the undo manager ----

// A project of count objects with undo on; each step changes one object.
struct UndoProject {
    explicit UndoProject(int count)
        : pom(&factory)
    {
        factory.RegisterType<CBenchObject>("");
        CBenchObject* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* object = static_cast<CBenchObject*>(pom.CreateObject("CBenchObject", ID_NULL_OBJECT));
            object->first = i;
            object->name.Format("Overlay_%d", i);
            object->path = "recordings\\capture_0001.avi";
            object->note = "a note of moderate length for every object";
            object->next = previous;
            previous = object;
            objects.push_back(object);
        }
        // Undo is switched on after the objects have been made, so that the set-up comes before
        // the steps under test.
        pom.EnableUndo(true);
    }
    // Reports the change of one object, changes it, and closes the step.
    void Step(int step)
    {
        CBenchObject* object = objects[static_cast<size_t>(step * 7919) % objects.size()];
        // The report comes before the fields are written, while the object still has its old
        // values.
        object->SetDirty();
        object->first += 1;
        object->name.Format("Renamed_%d", step);
        pom.SaveState("change");
    }
    // The factory comes first, since pom is built with its address and has to be destroyed before
    // it.
    CFactory factory;
    CUndoManager pom;
    std::vector<CBenchObject*> objects;
};

void UndoSaveState(benchmark::State& state)
{
    // The argument is the number of objects. One object changes per step whatever the size, so the
    // runs at 1000 and 10,000 show how far a step's cost depends on the rest of the project.
    UndoProject project(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state)
        project.Step(step++);
    state.counters["steps/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void UndoUndo(benchmark::State& state)
{
    UndoProject project(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass makes a new step with the timer stopped, so Undo has exactly one fresh step to
        // take back and the queue does not run dry.
        project.Step(step++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(project.pom.Undo(1));
    }
    state.counters["steps/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// What saving the whole project costs: the price of a step that took a
// snapshot of everything.
void UndoWholeProjectSnapshot(benchmark::State& state)
{
    UndoProject project(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveAll<CBinStorageManager>(project.pom));
}

// Heap bytes that one recorded state holds, over the queue's ten states.
double BytesPerUndoState(int count)
{
    UndoProject project(count);
    for (int i = 0; i < 20; ++i)
        project.Step(i); // the queue is full from here on
    size_t before = mallinfo2().uordblks;
    // With room for ten more, the next ten states are added without pushing old ones out, so the
    // heap grows by ten whole states: 40,960 bytes more would mean 4096 each. In a queue still
    // full, every new state would replace an old one and the growth would say little.
    project.pom.SetQueueSize(20);
    for (int i = 0; i < 10; ++i)
        project.Step(100 + i);
    size_t after = mallinfo2().uordblks;
    return static_cast<double>(after - before) / 10;
}

// ---- the memory of a load, in a fresh process ----

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        // The field is given with its colon. atol skips the blanks and stops at the unit, so
        // "VmRSS:  5120 kB" gives 5120. A field that is not there gives -1.
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    }
    return -1;
}

// Heap bytes in use.
size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    // glibc counts large blocks that it maps separately in hblkhd and not in uordblks, so the sum
    // is needed to see them.
    return info.uordblks + info.hblkhd;
}

// The child: loads the file in the form given and prints the peak resident
// memory of the load (above what the process held with the file's bytes
// read) and the heap bytes the loaded objects hold once the storages are
// gone, both in kilobytes.
int MeasureLoad(const char* form, const char* path)
{
    // Opened at the end, so that tellg gives the size; the seek then goes back for the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CFactory factory;
    // This process starts with nothing registered, so the type has to be made known again before
    // the load.
    factory.RegisterType<CBenchObject>("");
    auto* pom = new CPOM(&factory);
    // The peak from here on.
    std::ofstream("/proc/self/clear_refs") << "5";
    // Writing 5 sets the high-water mark back to the present resident size, so VmHWM read later
    // belongs to the load. The stream above is a temporary, closed at the end of its statement, so
    // the reset has been made by now.
    long before = StatusKilobytes("VmRSS:");
    size_t heapBefore = HeapInUse();
    CStorageManager* manager = std::strcmp(form, "xml") == 0
        ? static_cast<CStorageManager*>(new CXMLStorageManager(pom))
        : new CBinStorageManager(pom);
    if (!manager->Load(bytes.data(), static_cast<LONG>(bytes.size()), false) || pom->Size() != kObjects)
        return 1;
    // The storages must be gone before the held bytes are counted. The high-water mark does not
    // fall when memory is freed, so reading it afterwards still gives the peak. pom is left alive
    // on purpose of the count: its objects are what is being measured.
    delete manager;
    long peak = StatusKilobytes("VmHWM:");
    long held = static_cast<long>((HeapInUse() - heapBefore) / 1024);
    // MeasureLoadInChild parses this line with the same two fields, so nothing else may be printed
    // before it.
    std::printf("%ld %ld\n", peak - before, held);
    return 0;
}

struct LoadMemory {
    double peakMegabytes { 0 };
    double heldMegabytes { 0 };
};

// Starts this program again to load bytes in a process of its own.
LoadMemory MeasureLoadInChild(const char* form, const std::vector<char>& bytes)
{
    // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
    // X's. The child gets that name as its last argument.
    char path[] = "/tmp/bench_ormet_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    close(fd);
    int pipes[2];
    if (pipe(pipes) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe, and it closes the end it does not read.
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    // Has to match the prefix that main tests before anything else.
    std::string option = std::string("--measure-load=") + form;
    char* argv[] = { const_cast<char*>("bench_ormet"), option.data(), path, nullptr };
    pid_t child;
    // /proc/self/exe names the running program itself, wherever it was started from.
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ) != 0)
        std::abort();
    // The parent must give up its own write end, or the read below would wait forever if the child
    // ended without printing.
    close(pipes[1]);
    char reply[128] = {};
    // One read is enough for a single short line, which the child flushes when it exits. The
    // zeroed buffer is read one byte short, so the text stays terminated.
    ssize_t got = read(pipes[0], reply, sizeof reply - 1);
    close(pipes[0]);
    int status = 0;
    // The file may be removed only after this, since the child opens it by name.
    waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    unlink(path);
    long peak = 0, held = 0;
    // A child that crashed, returned an error or printed something else ends the benchmark instead
    // of leaving false figures in the table.
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(reply, "%ld %ld", &peak, &held) != 2)
        std::abort();
    return { peak / 1024.0, held / 1024.0 };
}

// ---- the table ----

// Keeps the processor time of every run for the table (the machine is
// shared: waiting for the processor is not the store's time).
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The free memory of one benchmark goes back to the system before the
        // next, so that none starts on pages that another left mapped.
        malloc_trim(0);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The adjusted time is in the run's own unit and is brought to milliseconds here: 2500
            // in microseconds becomes 2.5.
            double milliseconds = run.GetAdjustedCPUTime()
                * (run.time_unit == benchmark::kMicrosecond      ? 1e-3
                       : run.time_unit == benchmark::kNanosecond ? 1e-6
                                                                 : 1);
            // With --benchmark_repetitions, the median of the repetitions.
            if (run.run_type == Run::RT_Iteration && !m_medians.contains(run.run_name.str()))
                m_milliseconds[run.run_name.str()] = milliseconds;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_milliseconds[run.run_name.str()] = milliseconds;
                // Marks the name, so that a single repetition reported later does not replace the
                // median.
                m_medians.insert(run.run_name.str());
            }
        }
    }
    double Milliseconds(const std::string& name) const
    {
        auto it = m_milliseconds.find(name);
        // 0 stands for a benchmark that gave no time, for example one left out by a filter;
        // PrintRow then drops the row.
        return it == m_milliseconds.end() ? 0 : it->second;
    }

private:
    // Keyed by the full run name, which includes the argument, as in "Undo/Undo/10000".
    std::map<std::string, double> m_milliseconds;
    std::set<std::string> m_medians;
};

// Prints nothing when either figure is missing, which also keeps the division from a zero. The
// ratio is the first figure over the second: 30 ms beside 20 ms shows 1.5x, and below 1 the first
// is the smaller.
void PrintRow(const char* figure, double ours, const char* peer, double theirs, const char* unit)
{
    if (ours <= 0 || theirs <= 0)
        return;
    std::printf("%-34s %10.2f %-3s  %-30s %10.2f %-3s  %8.4gx\n", figure, ours, unit, peer, theirs, unit,
                ours / theirs);
}

}

// main looks the times up by these names, so a name changed here silently removes its rows from
// the table. Arg appends its value to the name.
BENCHMARK(Save<CBinStorageManager>)->Name("Binary/Save")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<CBinStorageManager>)->Name("Binary/Load")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBytesSave)->Name("Binary/PeerHandWrittenSave")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBytesLoad)->Name("Binary/PeerHandWrittenLoad")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCerealSave)->Name("Binary/PeerCerealSave")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerCerealLoad)->Name("Binary/PeerCerealLoad")->Unit(benchmark::kMillisecond);
BENCHMARK(Save<CXMLStorageManager>)->Name("XML/Save")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<CXMLStorageManager>)->Name("XML/Load")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPugiSave)->Name("XML/PeerPugixmlSave")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPugiLoad)->Name("XML/PeerPugixmlLoad")->Unit(benchmark::kMillisecond);
BENCHMARK(UndoSaveState)->Name("Undo/SaveState")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoUndo)->Name("Undo/Undo")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoWholeProjectSnapshot)->Name("Undo/WholeProjectSnapshot")->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Tested before the benchmark library sees the arguments, so the child only loads and prints.
    // The prefix is 15 characters long, and what follows it is the form.
    if (argc == 3 && std::strncmp(argv[1], "--measure-load=", 15) == 0)
        return MeasureLoad(argv[1] + 15, argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ms = [&](const char* name) { return reporter.Milliseconds(name); };
    std::printf("\n%-34s %14s  %-30s %14s  %7s\n", "figure", "store", "peer", "peer's", "ratio");
    PrintRow("binary save", ms("Binary/Save"), "cereal binary archive", ms("Binary/PeerCerealSave"), "ms");
    PrintRow("binary save", ms("Binary/Save"), "hand-written, same bytes", ms("Binary/PeerHandWrittenSave"), "ms");
    PrintRow("binary load", ms("Binary/Load"), "cereal binary archive", ms("Binary/PeerCerealLoad"), "ms");
    PrintRow("binary load", ms("Binary/Load"), "hand-written, same bytes", ms("Binary/PeerHandWrittenLoad"), "ms");
    PrintRow("XML save", ms("XML/Save"), "bare pugixml", ms("XML/PeerPugixmlSave"), "ms");
    PrintRow("XML load", ms("XML/Load"), "bare pugixml", ms("XML/PeerPugixmlLoad"), "ms");
    // The times are kept in milliseconds, so the undo rows multiply by 1000 to show microseconds.
    double step = ms("Undo/SaveState/10000"), undo = ms("Undo/Undo/10000");
    // Here the store is compared with itself on a tenth of the objects: a ratio near 1 means that
    // a step costs the same in a larger project, near 10 that it grows with it.
    PrintRow("undo SaveState, 10,000 objects", step * 1000, "the same on 1,000 objects",
             ms("Undo/SaveState/1000") * 1000, "us");
    PrintRow("undo Undo, 10,000 objects", undo * 1000, "the same on 1,000 objects", ms("Undo/Undo/1000") * 1000, "us");
    PrintRow("undo SaveState, 10,000 objects", step * 1000, "saving the whole project",
             ms("Undo/WholeProjectSnapshot/10000") * 1000, "us");
    // Measured at this point and not by a benchmark, so this row is worked out even when a filter
    // leaves the undo benchmarks out.
    PrintRow("undo state, 10,000 objects", BytesPerUndoState(10000) / 1024, "a state on 1,000 objects",
             BytesPerUndoState(1000) / 1024, "KB");

    // The memory figures need the full set of objects and two child processes, so they are taken
    // only if a load of the store was among the benchmarks run.
    if (ms("Binary/Load") > 0 || ms("XML/Load") > 0) {
        World& world = TheWorld();
        for (const char* form : { "binary", "xml" }) {
            std::vector<char> bytes = std::strcmp(form, "xml") == 0 ? SaveAll<CXMLStorageManager>(world.pom)
                                                                    : SaveAll<CBinStorageManager>(world.pom);
            LoadMemory memory = MeasureLoadInChild(form, bytes);
            std::string figure = std::string(form) + " load, peak memory";
            PrintRow(figure.c_str(), memory.peakMegabytes, "what the loaded objects hold", memory.heldMegabytes, "MB");
        }
    }
    benchmark::Shutdown();
    return 0;
}
