// Objects per second for saving and loading 100,000 objects of 10
// properties each (three integers, three doubles, three strings and one
// reference) in the binary and the XML form. The peers move the same
// records without the library: the binary one by hand-written appends and
// reads of the same bytes, the XML one through pugixml directly.
#include "persist/Ormet.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 100000;

class CBenchObject : public CPersistentObject {
    ORMET_TYPE(CBenchObject)

    bool Save(CStorage* storage, bool saveReferenced) override
    {
        storage->Save("lFirst", first);
        storage->Save("lSecond", second);
        storage->Save("lThird", third);
        storage->Save("dScale", scale);
        storage->Save("dOffset", offset);
        storage->Save("dRate", rate);
        storage->Save("sName", name);
        storage->Save("sPath", path);
        storage->Save("sNote", note);
        storage->SaveObjectRef("m_pNext", next, saveReferenced);
        return true;
    }
    bool Load(CStorage* storage) override
    {
        bool ok = storage->Load("lFirst", first) && storage->Load("lSecond", second) && storage->Load("lThird", third)
            && storage->Load("dScale", scale) && storage->Load("dOffset", offset) && storage->Load("dRate", rate)
            && storage->Load("sName", name) && storage->Load("sPath", path) && storage->Load("sNote", note);
        next = storage->LoadObjectRef("m_pNext");
        return ok;
    }

    LONG first { 0 }, second { 0 }, third { 0 };
    double scale { 0 }, offset { 0 }, rate { 0 };
    CString name, path, note;
    CPersistentObject* next { nullptr };
};

struct World {
    World()
    {
        factory.RegisterType<CBenchObject>("");
        CBenchObject* previous = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            auto* object = static_cast<CBenchObject*>(pom.CreateObject("CBenchObject", ID_NULL_OBJECT));
            object->first = i;
            object->second = -i * 7;
            object->third = i ^ 0x5A5A;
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
    CFactory factory;
    CPOM pom { &factory };
};

World& TheWorld()
{
    static World world;
    return world;
}

template <typename Manager>
std::vector<char> SaveAll(CPOM& pom)
{
    Manager manager(&pom);
    std::list<CPersistentObject*> all;
    pom.GetAllObjects(all);
    for (auto* object : all)
        object->Save(manager.CreateStorage(object), false);
    void* data = nullptr;
    LONG length = 0;
    if (!manager.Save(data, length))
        std::abort();
    std::vector<char> bytes(static_cast<char*>(data), static_cast<char*>(data) + length);
    std::free(data);
    return bytes;
}

template <typename Manager>
void Save(benchmark::State& state)
{
    World& world = TheWorld();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveAll<Manager>(world.pom).size();
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
}

template <typename Manager>
void Load(benchmark::State& state)
{
    World& world = TheWorld();
    std::vector<char> bytes = SaveAll<Manager>(world.pom);
    for (auto _ : state) {
        auto* pom = new CPOM(&world.factory);
        {
            Manager manager(pom);
            if (!manager.Load(bytes.data(), static_cast<LONG>(bytes.size()), false) || pom->Size() != kObjects)
                std::abort();
        }
        state.PauseTiming();
        delete pom;
        state.ResumeTiming();
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- peers: the same records without the library ----

struct Record {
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

struct ByteReader {
    bool raw(void* p, size_t n)
    {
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
        if (!u32(n) || n == 0 || n > (size - pos) / 2)
            return false;
        s.resize(n - 1);
        for (uint32_t i = 0; i + 1 < n; ++i)
            s[i] = data[pos + 2 * i];
        pos += 2 * n;
        return true;
    }
    const char* data;
    size_t size;
    size_t pos { 0 };
};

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
        w.name("m_pNext", 5), w.u32(16), w.raw(&r.next, 16);
        w.name("sName", 3), w.utf16(r.name);
        w.name("sNote", 3), w.utf16(r.note);
        w.name("sPath", 3), w.utf16(r.path);
    }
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
    for (auto _ : state) {
        ByteReader r { bytes.data(), bytes.size() };
        uint32_t count = 0, properties = 0, length = 0;
        std::vector<Record> records;
        bool ok = r.u32(count);
        records.resize(count);
        for (Record& rec : records) {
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
            std::snprintf(number, sizeof number, "%.17g", value);
            e.append_attribute(name) = number;
        }
        e.append_attribute("sName") = r.name.c_str();
        e.append_attribute("sPath") = r.path.c_str();
        e.append_attribute("sNote") = r.note.c_str();
        if (r.next != ID_NULL_OBJECT)
            e.append_attribute("m_pNext") = GuidText(r.next).c_str();
    }
    std::ostringstream out;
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
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size(), pugi::parse_full))
            std::abort();
        std::vector<Record> records;
        for (pugi::xml_node e : document.document_element().children()) {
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
    }
    state.counters["objects/s"] = benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate);
}

}

BENCHMARK(Save<CBinStorageManager>)->Name("Binary/Save")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<CBinStorageManager>)->Name("Binary/Load")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBytesSave)->Name("Binary/PeerHandWrittenSave")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBytesLoad)->Name("Binary/PeerHandWrittenLoad")->Unit(benchmark::kMillisecond);
BENCHMARK(Save<CXMLStorageManager>)->Name("XML/Save")->Unit(benchmark::kMillisecond);
BENCHMARK(Load<CXMLStorageManager>)->Name("XML/Load")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPugiSave)->Name("XML/PeerPugixmlSave")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPugiLoad)->Name("XML/PeerPugixmlLoad")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
