// The solid background stream: its frame bytes in 24 and 8 bits, splits and
// copies with cloned owned overlays, and its stored form.
#include "recorder/model/SolidBackgroundStream.h"
#include "testing/RecordingFixture.h"

#include <memory>

using namespace testkit;

namespace {

// An owned overlay with only what the stream asks of one.
class CTestOwnedOverlay : public IOwnableOverlay {
    ORMET_TYPE(CTestOwnedOverlay)
    CTestOwnedOverlay() = default;
    explicit CTestOwnedOverlay(CPOM* pom) { JoinProjectManager(*this, pom); }
    // A new overlay starts at a count of zero, so the first AddRef makes its caller the sole
    // holder.
    LONG AddRef() override { return ++m_count; }
    LONG Release() override
    {
        // The new count is kept in a local because the object, and m_count with it, is gone after
        // the delete.
        LONG count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    LONG GetRefCount() override { return m_count; }
    IOwnableOverlay* Clone() override
    {
        // The clone starts with a count of zero and still names the old owner; a stream that takes
        // it over has to set itself as owner, which the split test checks.
        auto* copy = new CTestOwnedOverlay(GetPOM());
        copy->file = file;
        copy->m_owner = m_owner;
        return copy;
    }
    void SetOwningSolidBackgroundStream(CSolidBackgroundStream* stream) override { m_owner = stream; }
    CSolidBackgroundStream* GetOwningSolidBackgroundStream() override { return m_owner; }
    std::set<CString> GetSourceFileNames() override { return { file }; }
    bool Save(CStorage* storage, bool) override { return storage && storage->Save("file", file.GetString()); }
    bool Load(CStorage* storage) override { return storage && storage->Load("file", file); }
    CString file;

private:
    LONG m_count = 0;
    // A plain back pointer that takes no reference, so an overlay does not keep its stream alive.
    CSolidBackgroundStream* m_owner = nullptr;
};

// Rate over scale gives 15 frames per second, the value GetRate is expected to report.
AVISTREAMINFOA VideoInfo()
{
    AVISTREAMINFOA info {};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 15;
    return info;
}

// A header, with room for a 256-colour table behind it.
struct Format {
    // biSizeImage and biClrUsed stay zero. For 8 bits a zero biClrUsed means the full table of 256
    // entries.
    Format(LONG width, LONG height, WORD bits)
    {
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = bits;
        // A grey ramp: entry i is the colour (i, i, i), so a grey such as RGB(7, 7, 7) has an
        // exact match at index 7.
        for (int i = 0; i < 256; ++i)
            info.colors[i] = { BYTE(i), BYTE(i), BYTE(i), 0 };
    }
    // The table directly follows the header, which is the layout BITMAPINFO describes, although
    // that type declares just one colour entry.
    const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info {};
};

// Holds one reference for the length of a scope. A failed ASSERT returns from the test early, and
// the destructor still gives the reference back.
struct Holder {
    explicit Holder(CSolidBackgroundStream* s)
        : stream(s)
    {
        stream->AddRef();
    }
    ~Holder() { stream->Release(); }
    CSolidBackgroundStream* operator->() { return stream; }
    CSolidBackgroundStream* stream;
};

// A row of 320 pixels takes 960 bytes, already a multiple of four, so the pixels follow each other
// without padding and can be checked in steps of three.
TEST(SolidBackground, TwentyFourBitFrameOfTheColour)
{
    Holder stream(new CSolidBackgroundStream);
    ASSERT_TRUE(stream->Init(100, Format(320, 240, 24).get(), VideoInfo()));
    stream->SetColor(RGB(10, 20, 30));
    LONG samples = 0, bytes = 0;
    // Frame 99 is the last of 100. Asking for five frames from there still yields one, not a
    // failure.
    BYTE* frame = stream->Read(99, 5, &samples, &bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, 40 + 320 * 240 * 3);
    EXPECT_EQ(stream->GetMaxSampleSize(), bytes);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame);
    EXPECT_EQ(header->biSizeImage, DWORD(320 * 240 * 3));
    // Pixels are stored blue, green, red, so RGB(10, 20, 30) appears as the bytes 30, 20, 10.
    for (LONG i = 40; i < bytes; i += 3)
        ASSERT_TRUE(frame[i] == 30 && frame[i + 1] == 20 && frame[i + 2] == 10) << "byte " << i;
    // A colour set after a read must show in the next one, even though a frame was already
    // produced. Both output pointers may be null.
    stream->SetColor(RGB(200, 0, 0));
    frame = stream->Read(0, 1, nullptr, nullptr);
    EXPECT_TRUE(frame[40] == 0 && frame[41] == 0 && frame[42] == 200);
    // Position 100 is one past the end. The outputs still hold 1 and 230440 from the first read,
    // so a zero sum shows that the failing read reset them.
    EXPECT_EQ(stream->Read(100, 1, &samples, &bytes), nullptr);
    EXPECT_EQ(samples + bytes, 0);
    EXPECT_EQ(stream->Read(0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(stream->GetRate(), 15);
    EXPECT_EQ(stream->GetColor(), RGB(200, 0, 0));
}

// Ten pixels of 8 bits are padded to rows of 12 bytes, so a frame is 40 + 1024 + 48 = 1112 bytes:
// header, colour table, then pixels.
TEST(SolidBackground, EightBitFormatKeepsAFullColourTable)
{
    Holder stream(new CSolidBackgroundStream);
    ASSERT_TRUE(stream->Init(3, Format(10, 4, 8).get(), VideoInfo()));
    stream->SetColor(RGB(7, 7, 7));
    LONG size = 0;
    // GetFormat hands over an array that the caller must free.
    std::unique_ptr<BYTE[]> format(stream->GetFormat(0, &size));
    EXPECT_EQ(size, 40 + 1024);
    LONG bytes = 0;
    BYTE* frame = stream->Read(1, 1, nullptr, &bytes);
    ASSERT_EQ(bytes, 40 + 1024 + 12 * 4);
    // Only the ten visible pixels of a row are compared; the two padding bytes are left out.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(frame[40 + 1024 + y * 12 + x], 7) << x << "," << y;
}

// At 32 bits the huge format needs 40,000,000,000 bytes, far more than a LONG can count, and 7 is
// not a bitmap depth. After the refusals the stream has no frame to give.
TEST(SolidBackground, RefusesFormatsItCannotRender)
{
    Format huge(100000, 100000, 32), odd(16, 16, 7);
    CSolidBackgroundStream stream;
    EXPECT_FALSE(stream.Init(1, huge.get(), VideoInfo()));
    EXPECT_FALSE(stream.Init(1, odd.get(), VideoInfo()));
    EXPECT_FALSE(stream.Init(1, nullptr, VideoInfo()));
    EXPECT_EQ(stream.Read(0, 1, nullptr, nullptr), nullptr);
}

TEST(SolidBackground, SplitClonesTheOwnedOverlays)
{
    // Declared before the holders, so the project is destroyed after the streams that point to its
    // manager.
    Project project;
    Holder stream(new CSolidBackgroundStream(&project.pom));
    ASSERT_TRUE(stream->Init(100, Format(8, 8, 32).get(), VideoInfo()));
    stream->SetColor(RGB(1, 2, 3));
    auto* first = new CTestOwnedOverlay(&project.pom);
    auto* second = new CTestOwnedOverlay(&project.pom);
    first->file = "a.png", second->file = "b.avi";
    for (auto* overlay : { first, second }) {
        // The test sets the owner itself, before handing the overlay to the stream.
        overlay->SetOwningSolidBackgroundStream(stream.stream);
        stream->AddOwnedOverlay(overlay);
    }
    EXPECT_EQ(stream->GetSourceFileNames(), (std::set<CString> { "a.png", "b.avi" }));

    // The split shortens the original in place: frames 0 to 39 stay and the remaining 60 go to the
    // tail.
    Holder tail(static_cast<CSolidBackgroundStream*>(stream->CreateCopyFrom(40)));
    ASSERT_TRUE(tail.stream);
    EXPECT_EQ(tail->GetLength(), 60);
    EXPECT_EQ(stream->GetLength(), 40);
    EXPECT_EQ(tail->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(tail->GetPOM(), &project.pom);
    ASSERT_EQ(tail->GetOwnedOverlayCount(), 2);
    for (LONG i = 0; i < 2; ++i) {
        IOwnableOverlay* clone = tail->GetOwnedOverlay(i);
        EXPECT_NE(clone, stream->GetOwnedOverlay(i));
        EXPECT_EQ(clone->GetOwningSolidBackgroundStream(), tail.stream);
        // A clone is born with a count of zero, so exactly one means that the tail alone holds it.
        EXPECT_EQ(clone->GetRefCount(), 1);
        EXPECT_EQ(stream->GetOwnedOverlay(i)->GetOwningSolidBackgroundStream(), stream.stream);
    }
    EXPECT_EQ(tail->GetOwnedOverlay(2), nullptr);
    // After the split, 40 equals the length of the first part and is no longer a frame, so there
    // is nothing to split off.
    EXPECT_EQ(stream->CreateCopyFrom(40), nullptr);

    CTestOwnedOverlay stranger;
    EXPECT_FALSE(stream->RemoveOwnedOverlay(&stranger));
    EXPECT_FALSE(stream->RemoveOwnedOverlay(nullptr));
    EXPECT_EQ(stream->GetOwnedOverlayCount(), 2);
    // The extra reference keeps the overlay alive through the removal. The Release that follows
    // returns zero only if the stream gave up its own reference; it also deletes the overlay, so
    // first must not be used afterwards.
    first->AddRef();
    EXPECT_TRUE(stream->RemoveOwnedOverlay(first));
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(stream->GetOwnedOverlayCount(), 1);
}

TEST(SolidBackground, StoredAndReloaded)
{
    Project source;
    source.factory.RegisterType<CSolidBackgroundStream>("");
    source.factory.RegisterType<CTestOwnedOverlay>("");
    Holder stream(new CSolidBackgroundStream(&source.pom));
    ASSERT_TRUE(stream->Init(25, Format(16, 2, 8).get(), VideoInfo()));
    stream->SetColor(RGB(9, 9, 9));
    auto* overlay = new CTestOwnedOverlay(&source.pom);
    overlay->file = "logo.png";
    stream->AddOwnedOverlay(overlay);
    CBinStorageManager manager(&source.pom);
    ASSERT_TRUE(stream->Save(manager.CreateStorage(stream.stream), true));
    std::vector<BYTE> bytes = ManagerBytes(manager);

    // A separate project with its own registrations, so whatever is found in it must have come
    // from the stored bytes.
    Project target;
    target.factory.RegisterType<CSolidBackgroundStream>("");
    target.factory.RegisterType<CTestOwnedOverlay>("");
    CBinStorageManager reader(&target.pom);
    ASSERT_TRUE(reader.Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
    // The object is looked up by the id of the original, which therefore has to survive the round
    // trip.
    auto* loaded = dynamic_cast<CSolidBackgroundStream*>(target.pom.GetObject(stream->GetObjectId()));
    ASSERT_TRUE(loaded);
    Holder held(loaded);
    EXPECT_EQ(loaded->GetLength(), 25);
    EXPECT_EQ(loaded->GetColor(), RGB(9, 9, 9));
    LONG a = 0, b = 0;
    BYTE* original = stream->Read(0, 1, nullptr, &a);
    BYTE* reloaded = loaded->Read(0, 1, nullptr, &b);
    // The sizes must match first, or the byte comparison could run past the shorter frame.
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::memcmp(original, reloaded, a), 0);
    EXPECT_EQ(loaded->GetSourceFileNames(), (std::set<CString> { "logo.png" }));

    // A stored format that asks for a frame beyond the limit fails the load.
    CBinStorage damaged(&reader);
    Format huge(100000, 100000, 24);
    damaged.Save("lSampleCount", LONG(1));
    // Just the 40 header bytes are stored. Their dimensions ask for 30,000,000,000 bytes of
    // pixels.
    damaged.SaveBinary("pOutputFormatBmi", &huge.info, 40);
    AVISTREAMINFOA info = VideoInfo();
    damaged.SaveBinary("streamInfo", &info, sizeof info);
    damaged.Save("backgroundClr", ULONG(0));
    CSolidBackgroundStream other;
    EXPECT_FALSE(other.Load(&damaged));
    EXPECT_FALSE(other.Load(nullptr));
}

} // namespace
