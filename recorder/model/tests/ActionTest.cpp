// The interactive actions: their scripts record by record, the preview's
// messages and browser start, the address and subject rules, and their
// stored form.
#include "recorder/model/Action.h"
#include "testing/RecordingFixture.h"

#include "recorder/swf/ActionSequence.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace testkit;

namespace {

// Encodes a script written as tokens, independently of the record classes:
// "s:text" string push, "i:n" integer push, "b:0|1" boolean push, "null",
// "d:x" double push, "if:L" a branch to label L, "label:L", "url2" GetURL2
// with method 0, and the names of the payload-free records.
std::string Encode(const std::vector<std::string>& tokens)
{
    // One-byte records only. The names double as tokens, so a token that matches no other kind is
    // looked up here, and a misspelt one makes at() throw instead of yielding a wrong byte.
    static const std::map<std::string, int> kSimple
        = { { "GetVariable", 0x1C }, { "SetMember", 0x4F }, { "GetMember", 0x4E },
            { "CallMethod", 0x52 },  { "Pop", 0x17 },       { "PushDuplicate", 0x4C },
            { "Equals2", 0x49 },     { "Not", 0x12 },       { "Add2", 0x47 } };
    // Records stay separate until the end, so that labels can be kept as record indexes and branch
    // distances summed from record sizes.
    std::vector<std::string> records;
    std::map<std::string, std::size_t> labels; // label -> index of the next record
    std::vector<std::pair<std::size_t, std::string>> branches;
    auto push = [&](int type, const std::string& value) {
        std::string r = "\x96";
        // The length counts the type byte as well as the value and is stored low byte first. For
        // "s:ns" the value is "ns" plus its zero, 3 bytes, so the record is 96 04 00 00 6E 73 00.
        std::uint16_t length = static_cast<std::uint16_t>(1 + value.size());
        r += static_cast<char>(length & 0xFF);
        r += static_cast<char>(length >> 8);
        r += static_cast<char>(type);
        records.push_back(r + value);
    };
    for (const std::string& t : tokens) {
        std::string kind = t.substr(0, t.find(':'));
        std::string arg = t.find(':') == std::string::npos ? "" : t.substr(t.find(':') + 1);
        if (kind == "s") {
            // The terminator is added as a one-character std::string, because appending the
            // literal "\0" would add nothing.
            push(0, arg + std::string(1, '\0'));
        } else if (kind == "i") {
            std::uint32_t v = static_cast<std::uint32_t>(std::stol(arg));
            push(7, std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) });
        } else if (kind == "b") {
            push(5, std::string(1, static_cast<char>(std::stoi(arg))));
        } else if (kind == "null") {
            push(2, "");
        } else if (kind == "d") {
            double d = std::stod(arg);
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            std::string v;
            // A double is written as two 32-bit halves, high half first, each half low byte first.
            // For -2.5 the bits are C004000000000000 in hex, which gives 00 00 04 C0 00 00 00 00.
            for (int i : { 4, 5, 6, 7, 0, 1, 2, 3 })
                v += static_cast<char>(bits >> (8 * i));
            push(6, v);
        } else if (kind == "if") {
            // The size taken before the push is the index of the branch record itself; its
            // distance is filled in once the labels are known.
            branches.emplace_back(records.size(), arg);
            // The explicit length keeps the zero bytes, which would otherwise end the string
            // early. The last two are the place for the distance.
            records.push_back(std::string("\x9D\x02\x00\x00\x00", 5));
        } else if (kind == "label") {
            // A label adds no bytes. One that closes the script gets an index equal to the record
            // count, which the distance loop below accepts as its end.
            labels[arg] = records.size();
        } else if (kind == "url2") {
            records.push_back(std::string("\x9A\x01\x00\x00", 4));
        } else {
            records.push_back(std::string(1, static_cast<char>(kSimple.at(t))));
        }
    }
    for (auto& [index, label] : branches) {
        // The distance runs from the end of the branch record to the label, so a label must come
        // after its branch. In the pause script the skipped part is the seekToTime call (37 bytes)
        // and the flag change (43 bytes), so the distance is 80, stored as 50 00.
        std::size_t offset = 0;
        for (std::size_t i = index + 1; i < labels.at(label); ++i)
            offset += records[i].size();
        records[index][3] = static_cast<char>(offset & 0xFF);
        records[index][4] = static_cast<char>(offset >> 8);
    }
    std::string bytes;
    for (const std::string& r : records)
        bytes += r;
    return bytes;
}

std::string Emitted(IAction& action)
{
    // A new sequence for each call makes the result the bytes of this action alone, so results can
    // be compared or joined.
    CActionSequence seq;
    action.EmitFlashActions(seq);
    std::ostringstream out;
    seq.Write(out);
    return out.str();
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kParent = { "s:_parent", "GetVariable" };
std::vector<std::string> Call(const char* method, int arguments)
{
    // The caller pushes the arguments beforehand; this adds their count, the object and the method
    // name. The call leaves its result on the stack, so scripts that don't use it follow with
    // "Pop".
    return Concat(Concat({ "i:" + std::to_string(arguments) }, kParent), { std::string("s:") + method, "CallMethod" });
}
std::vector<std::string> SetFlag(const char* member, int value)
{
    return Concat(kParent, { std::string("s:") + member, "b:" + std::to_string(value), "SetMember" });
}
std::vector<std::string> StreamPause(int value)
{
    // Stands for _parent.ns.pause(value). The argument and its count go first, since the object
    // has to be on top of them when the method name is pushed.
    return Concat(Concat({ "b:" + std::to_string(value), "i:1" }, kParent),
                  { "s:ns", "GetMember", "s:pause", "CallMethod", "Pop" });
}

TEST(ActionScripts, MatchTheirRecordLists)
{
    Project project;
    CActionOpenURL url;
    url.SetURL("www.example.org/a");
    CActionEmail mail, plainMail;
    // The blanks around the address must be gone from the script, while the subject must arrive
    // percent-encoded, with its non-ASCII letter as two UTF-8 bytes.
    mail.SetAddress("  team@example.org ");
    mail.SetSubject("Q&A #2 = ok? 100% ü");
    plainMail.SetAddress("team@example.org");
    CActionGotoMarker marker;
    marker.SetMarkerName("Chapter 2");
    CActionPause pause;
    CActionPlay play;
    CActionSeek relative, absolute;
    // The second argument chooses the script: TRUE adds the offset to the stream's current time,
    // FALSE seeks to the given time itself.
    relative.Set(-2.5, TRUE);
    absolute.Set(0.0, FALSE);

    std::vector<std::string> gotoScript
        = Concat(Concat({ "s:Chapter 2" }, Call("getMarkerTime", 1)), { "PushDuplicate" });
    gotoScript = Concat(Concat(Concat(gotoScript, Call("seekToTime", 1)), { "Pop" }), Call("playbackPosChanged", 0));
    gotoScript.push_back("Pop");

    std::vector<std::string> pauseScript = Concat(StreamPause(1), SetFlag("isPlaying", 0));
    // The copy of time is used up by the comparison with null, so the original is still on the
    // stack when the branch is decided.
    pauseScript = Concat(Concat(pauseScript, SetFlag("bIsPausedAtKeyFrame", 0)),
                         { "s:time", "GetVariable", "PushDuplicate", "null", "Equals2", "if:_LABEL_NO_SEEK_TIME_" });
    pauseScript = Concat(Concat(pauseScript, Call("seekToTime", 1)), SetFlag("bIsPausedAtKeyFrame", 1));
    // One Pop after the label serves both paths: if time was null it removes that null, otherwise
    // it removes the result of seekToTime, which had taken time as its argument.
    pauseScript = Concat(pauseScript, { "label:_LABEL_NO_SEEK_TIME_", "Pop" });

    // Two nested skips: when already playing, the whole script is jumped over; when not paused at
    // a key frame, only the seek to the stream's time and the clearing of that flag are.
    std::vector<std::string> playScript = Concat(kParent, { "s:isPlaying", "GetMember", "if:_LABEL_ALREADY_PLAYING_" });
    playScript = Concat(Concat(playScript, kParent),
                        { "s:bIsPausedAtKeyFrame", "GetMember", "Not", "if:_LABEL_NOT_PAUSED_AT_KEYFRAME_" });
    playScript = Concat(Concat(playScript, kParent), { "s:ns", "GetMember", "s:time", "GetMember" });
    playScript
        = Concat(Concat(Concat(playScript, Call("seekToTime", 1)), { "Pop" }), SetFlag("bIsPausedAtKeyFrame", 0));
    playScript = Concat(Concat(playScript, { "label:_LABEL_NOT_PAUSED_AT_KEYFRAME_" }), SetFlag("isPlaying", 1));
    playScript = Concat(Concat(playScript, StreamPause(0)), { "label:_LABEL_ALREADY_PLAYING_" });

    std::vector<std::string> streamTime = Concat(kParent, { "s:ns", "GetMember", "s:time", "GetMember" });
    struct Row {
        const char* name;
        IAction* action;
        std::vector<std::string> script;
    } rows[] = {
        { "open URL", &url, { "s:http://www.example.org/a", "s:_blank", "url2" } },
        { "e-mail with subject",
          &mail,
          { "s:mailto:team@example.org?subject=Q%26A%20%232%20%3D%20ok%3F%20100%25%20%C3%BC", "s:_self", "url2" } },
        { "e-mail without subject", &plainMail, { "s:mailto:team@example.org", "s:_self", "url2" } },
        { "go to marker", &marker, gotoScript },
        { "pause", &pause, pauseScript },
        { "play", &play, playScript },
        { "relative seek", &relative,
          Concat(Concat(Concat(streamTime, { "d:-2.5", "Add2" }), Call("seekToTime", 1)), { "Pop" }) },
        { "absolute seek", &absolute, Concat(Concat({ "d:0" }, Call("seekToTime", 1)), { "Pop" }) },
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both sides are std::string, so the comparison covers the zero bytes inside the records
        // too.
        EXPECT_EQ(Emitted(*row.action), Encode(row.script));
    }
}

// At namespace scope because the error hook is a lambda without captures.
int g_scriptErrors = 0;

TEST(ActionScripts, SeveralOfOneKindShareASequence)
{
    ActionErrorHooks previous = SetActionErrorHooks({ [](const char*, const char*) { ++g_scriptErrors; }, [] {} });
    CActionSequence seq;
    CActionPlay play;
    CActionPause pause;
    // Both kinds occur twice, so the label names inside their scripts repeat within one sequence.
    // Each branch must still lead to the label of its own copy.
    for (IAction* action : std::initializer_list<IAction*> { &play, &pause, &play, &pause })
        action->EmitFlashActions(seq);
    std::ostringstream out;
    seq.Write(out);
    // The earlier hooks go back before the checks, so the Emitted calls below do not run with the
    // counting hook.
    SetActionErrorHooks(previous);
    EXPECT_EQ(g_scriptErrors, 0);
    // Branch distances are relative, so sharing a sequence must give exactly the bytes of the four
    // separate scripts in a row.
    EXPECT_EQ(out.str(), Emitted(play) + Emitted(pause) + Emitted(play) + Emitted(pause));
}

TEST(ActionAddresses, NormaliseEncodeAndCheck)
{
    struct {
        const char* given;
        const char* stored;
        bool browsable;
    } urls[] = {
        { "  www.example.org\\docs\\a.htm ", "http://www.example.org/docs/a.htm", true },
        { "HTTPS://Example.org/X", "HTTPS://Example.org/X", true },
        { "https://example.org", "https://example.org", true },
        { "C:\\Windows\\calc.exe", "http://C:/Windows/calc.exe", true },
        { "httpfile:///bin/sh", "httpfile:///bin/sh", false },
        { "http:", "http:", false },
        { "http://x", "http://x", true },
        { "https://", "https://", false },
        { "", "http://", false },
    };
    for (auto& row : urls) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(NormaliseWebAddress(row.given), row.stored);
        EXPECT_EQ(IsBrowsableAddress(NormaliseWebAddress(row.given)), row.browsable);
    }
    EXPECT_EQ(PercentEncode("aZ09-._~"), "aZ09-._~");
    // Separators and line breaks are encoded as well, so text placed in a mailto subject cannot
    // start another field or line.
    EXPECT_EQ(PercentEncode("a+b/c&d\r\nBcc:x"), "a%2Bb%2Fc%26d%0D%0ABcc%3Ax");
    // Encoding works byte by byte: the three UTF-8 bytes of one character give three escapes.
    EXPECT_EQ(PercentEncode("\xE2\x82\xAC"), "%E2%82%AC");
}

// Collects what the actions post to the main window.
struct MainWindowQueue {
    MainWindowQueue()
    {
        // The poster captures this, so the queue must stay where it was built; the destructor
        // takes the poster out before the object is gone. Returning true reports the message as
        // accepted.
        SetMainWindowPoster([this](UINT m, WPARAM w, LPARAM l) {
            messages.push_back({ m, w, l });
            return true;
        });
    }
    ~MainWindowQueue() { SetMainWindowPoster(nullptr); }
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
};

TEST(ActionPreview, PostsItsMessagesToTheMainWindow)
{
    MainWindowQueue queue;
    CActionPause pause;
    CActionPlay play;
    CActionSeek seek;
    // On the heap so that it can be deleted before its posted name is read.
    auto* marker = new CActionGotoMarker;
    marker->SetMarkerName("Intro");
    EXPECT_EQ(pause.Execute(), 1);
    EXPECT_EQ(play.Execute(), 1);
    EXPECT_EQ(marker->Execute(), 1);
    // The seek action has no preview: it returns 0 and posts nothing, which is why three messages
    // are expected from four actions.
    EXPECT_EQ(seek.Execute(), 0);
    // The posted name outlives the action that posted it.
    delete marker;
    // Ends the test on a wrong count, since the messages are indexed below.
    ASSERT_EQ(queue.messages.size(), 3u);
    EXPECT_EQ(queue.messages[0].message, 0x8008u);
    EXPECT_EQ(queue.messages[0].lParam, -1);
    EXPECT_EQ(queue.messages[1].message, 0x8009u);
    EXPECT_EQ(queue.messages[1].lParam, -2);
    EXPECT_EQ(queue.messages[2].message, 0x8012u);
    for (auto& m : queue.messages)
        EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(TakePostedMarkerName(queue.messages[2].lParam), "Intro");
}

TEST(ActionPreview, NothingIsPostedWithoutAMainWindow)
{
    CActionGotoMarker marker;
    marker.SetMarkerName("Intro");
    // The copy made for the message is freed again (the leak checker sees it).
    EXPECT_EQ(marker.Execute(), 1);
    EXPECT_FALSE(PostToMainWindow(0x8008, 0, -1));
}

TEST(ActionPreview, EmailShowsItsWarning)
{
    std::vector<std::pair<std::string, std::string>> boxes;
    ScopedMessageBoxResponder responder([&](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        boxes.emplace_back(text, caption);
        // The whole mask is compared because MB_ICONWARNING (0x30) shares a bit with MB_ICONERROR
        // (0x10) and one with MB_ICONQUESTION (0x20).
        EXPECT_EQ(type & MB_ICONWARNING, MB_ICONWARNING);
        return IDOK;
    });
    CActionEmail mail;
    EXPECT_EQ(mail.Execute(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first,
              "The 'Email Result' action has been triggered, but does not work in preview.\n"
              "This action only works in Flash (SWF) export.");
    EXPECT_EQ(boxes[0].second, "Ravlo");
}

// A stand-in browser on PATH that writes each argument on a line of a file.
struct FakeBrowser {
    FakeBrowser()
    {
        folder = testing::TempDir() + "fake-browser-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        log = folder + "/args";
        // The tests of one process share this folder, so a log left by an earlier test would look
        // like a browser start in this one.
        std::remove(log.c_str());
        std::string script = folder + "/xdg-open";
        // The arguments go to a temporary file that is then renamed, so the log appears complete
        // and a waiting reader never sees half of it. One line per argument makes a split address
        // visible as extra lines.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << ".tmp'; done\n"
                              << "mv '" << log << ".tmp' '" << log << "'\n";
        chmod(script.c_str(), 0700);
        const char* old = std::getenv("PATH");
        oldPath = old ? old : "";
        // Put in front of the old PATH, not in its place, as the script itself needs mv.
        setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    }
    ~FakeBrowser() { setenv("PATH", oldPath.c_str(), 1); }
    // The lines the browser got, waiting for it up to five seconds.
    std::string Arguments()
    {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(log);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(not started)";
    }
    std::string folder, log, oldPath;
};

TEST(ActionPreview, OpenURLStartsTheBrowserWithOneArgument)
{
    FakeBrowser browser;
    CActionOpenURL url;
    // Blanks, quotes and shell characters must reach the browser unchanged and as one argument,
    // which shows that no shell has read the address.
    url.SetURL("example.org/a b;touch $HOME/x`id`\"'");
    EXPECT_EQ(url.Execute(), 1);
    EXPECT_EQ(browser.Arguments(), "http://example.org/a b;touch $HOME/x`id`\"'\n");
}

TEST(ActionPreview, OpenURLStartsNothingButWebAddresses)
{
    FakeBrowser browser;
    CActionOpenURL url;
    url.SetURL("httpfile:///usr/bin/xterm");
    EXPECT_EQ(url.Execute(), 1);
    // The browser runs in its own process, so one started by mistake gets time to write its log
    // before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::ifstream(browser.log));
}

TEST(ActionPreview, OpenURLWithoutAnOpenerTellsTheUserTheAddress)
{
    // A PATH with no opener on it: the spawn fails.
    ScratchFolder empty("no-browser");
    const char* old = std::getenv("PATH");
    std::string oldPath = old ? old : "";
    setenv("PATH", empty.path().c_str(), 1);
    std::vector<std::pair<std::string, std::string>> boxes;
    ScopedMessageBoxResponder record([&](HWND, LPCSTR text, LPCSTR caption, UINT) {
        boxes.emplace_back(text, caption);
        return IDOK;
    });
    CActionOpenURL url;
    url.SetURL("example.org/help");
    EXPECT_EQ(url.Execute(), 1);
    // Restored before the first ASSERT, which would leave the function and keep the changed PATH
    // for later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("http://example.org/help"), std::string::npos) << boxes[0].first;
    EXPECT_EQ(boxes[0].second, "Ravlo");
}

TEST(ActionPreview, OpenURLPassesTheProcessSpawnHook)
{
    std::vector<std::vector<std::string>> started;
    lintavo::win32::ScopedSpawnHook hook([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        // The call is counted before the answer is chosen: the first start succeeds, the second
        // fails with a file-not-found error.
        return DWORD(started.size() == 1 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    });
    int boxes = 0;
    ScopedMessageBoxResponder record([&](HWND, LPCSTR, LPCSTR, UINT) { return ++boxes, IDOK; });
    CActionOpenURL url;
    url.SetURL("https://example.org/$(id)");
    EXPECT_EQ(url.Execute(), 1);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(url.Execute(), 1); // the hook's failure is the user's message
    EXPECT_EQ(boxes, 1);
    // The failed start is recorded too, hence two equal entries. The address is a single element,
    // with "$(id)" untouched.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>(2, { "xdg-open", "https://example.org/$(id)" })));
}

// Saves the actions into a buffer and loads them into a second project.
std::vector<BYTE> SaveAll(Project& project, const std::vector<IAction*>& actions)
{
    CBinStorageManager manager(&project.pom);
    for (IAction* action : actions)
        EXPECT_TRUE(action->Save(manager.CreateStorage(action), true));
    return ManagerBytes(manager);
}

template <typename T>
T* Loaded(Project& project, IAction* original)
{
    // Relies on object ids surviving the store: the original's id is looked up in the other
    // project. An object that is absent or of another class gives null.
    return dynamic_cast<T*>(project.pom.GetObject(original->GetObjectId()));
}

TEST(ActionStorage, RoundTripAndClone)
{
    Project source;
    auto* mail = new CActionEmail(&source.pom);
    mail->SetAddress("a@example.org");
    mail->SetSubject("Hi there");
    auto* marker = new CActionGotoMarker(&source.pom);
    marker->SetMarkerName("End");
    auto* url = new CActionOpenURL(&source.pom);
    url->SetURL("example.org");
    auto* seek = new CActionSeek(&source.pom);
    seek->Set(4.5, FALSE);
    std::vector<IAction*> actions = { mail, marker, url, seek };
    std::vector<BYTE> bytes = SaveAll(source, actions);

    Project target;
    // The stored action classes (the seek action is not one of them).
    target.factory.RegisterType<CActionEmail>("");
    target.factory.RegisterType<CActionGotoMarker>("");
    target.factory.RegisterType<CActionOpenURL>("");
    CBinStorageManager reader(&target.pom);
    // Loading succeeds even though the bytes also hold the seek action, whose class is not
    // registered in the target.
    ASSERT_TRUE(reader.Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
    auto* mail2 = Loaded<CActionEmail>(target, mail);
    auto* marker2 = Loaded<CActionGotoMarker>(target, marker);
    auto* url2 = Loaded<CActionOpenURL>(target, url);
    ASSERT_TRUE(mail2 && marker2 && url2);
    EXPECT_EQ(mail2->GetAddress(), "a@example.org");
    EXPECT_EQ(mail2->GetSubject(), "Hi there");
    EXPECT_EQ(marker2->GetMarkerName(), "End");
    EXPECT_EQ(url2->GetURL(), "http://example.org");
    // The seek action is not a stored class: it is not recreated.
    EXPECT_EQ(target.pom.GetObject(seek->GetObjectId()), nullptr);

    std::unique_ptr<IAction> mailCopy(mail->Clone());
    std::unique_ptr<IAction> seekCopy(seek->Clone());
    EXPECT_EQ(mailCopy->GetPOM(), &source.pom);
    // The copy joins the same project as its original, so it needs an id of its own.
    EXPECT_NE(mailCopy->GetObjectId(), mail->GetObjectId());
    EXPECT_EQ(Emitted(*mailCopy), Emitted(*mail));
    EXPECT_EQ(Emitted(*seekCopy), Emitted(*seek));
    // Without a storage both Save and Load report failure.
    EXPECT_FALSE(mail->Save(nullptr, true));
    EXPECT_FALSE(seek->Load(nullptr));
    // The actions are deleted by hand while both projects still exist; the two clones go with
    // their unique_ptrs, which are destroyed before the projects declared above them.
    for (IAction* a : actions)
        delete a;
    delete mail2;
    delete marker2;
    delete url2;
}

TEST(ActionStorage, StoredAddressIsNormalisedOnLoad)
{
    Project project;
    CActionOpenURL url(&project.pom);
    CBinStorageManager manager(&project.pom);
    CBinStorage storage(&manager);
    storage.Save("m_url", " file:\\\\\\etc\\passwd");
    ASSERT_TRUE(url.Load(&storage));
    EXPECT_EQ(url.GetURL(), "http://file:///etc/passwd");
}

} // namespace
