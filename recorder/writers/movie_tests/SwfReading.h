// Readers of written movies for the movie tests: the file's header and tags
// through the SWF writer's own readers, the values of pushes, branch checks
// of every action list, and the outside parser (tools/swfcheck, on Debian's
// SWF parser), and a project for the builder to read.
#pragma once

#include "recorder/writers/MovieWriters.h"

#include "recorder/model/EditStream.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashDisplayTags.h"
#include "recorder/swf/FlashPlaceObject2ex.h"
#include "recorder/swf/SwfIO.h"
#include "testing/Bytes.h"
#include "testing/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Tag {
    std::uint16_t code;
    std::string body;
};

struct Movie {
    std::string signature;
    int version = 0;
    std::uint32_t length = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t rate = 0, frames = 0;
    std::vector<Tag> tags;
};

inline Movie ParseMovie(const std::string& bytes)
{
    Movie movie;
    EXPECT_GE(bytes.size(), 21u);
    movie.signature = bytes.substr(0, 3);
    movie.version = static_cast<unsigned char>(bytes[3]);
    std::memcpy(&movie.length, bytes.data() + 4, 4);
    std::istringstream in(bytes.substr(8));
    FlashRect rect;
    in >> rect;
    movie.width = rect.GetX2();
    movie.height = rect.GetY2();
    swfio::GetU16(in, movie.rate);
    swfio::GetU16(in, movie.frames);
    FlashTagHeader header;
    std::string body;
    while (ReadTag(in, header, body)) {
        movie.tags.push_back({ header.GetTagCode(), body });
        if (header.GetTagCode() == 0)
            break;
    }
    return movie;
}

template <typename T>
std::unique_ptr<T> Read(const Tag& tag)
{
    auto record = std::make_unique<T>();
    FlashTagHeader header(tag.code, static_cast<std::uint32_t>(tag.body.size()));
    EXPECT_TRUE(ReadTagBody(*record, header, tag.body)) << "tag " << tag.code;
    return record;
}

// The bytes of a record as written.
inline std::size_t SizeOf(FlashActionRecord* record)
{
    std::ostringstream out;
    record->Write(out);
    return out.str().size();
}

// Every Jump and If of the list (and of the function bodies inside it)
// lands on the start of a record or the end of its list.
inline void ExpectBranchesOnBoundaries(const FlashActionList& actions, const std::string& where)
{
    std::vector<std::size_t> ends;
    std::set<std::size_t> boundaries { 0 };
    std::size_t at = 0;
    for (FlashActionRecord* record : actions) {
        at += SizeOf(record);
        ends.push_back(at);
        boundaries.insert(at);
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (auto* branch = dynamic_cast<FlashActionBranch*>(actions[i])) {
            const long long target = static_cast<long long>(ends[i]) + branch->GetBranchOffset();
            EXPECT_TRUE(target >= 0 && boundaries.count(static_cast<std::size_t>(target)))
                << where << ": branch " << i << " to " << target;
        }
        if (auto* function = dynamic_cast<FlashActionDefineFunction*>(actions[i]))
            ExpectBranchesOnBoundaries(function->GetBody(), where + " / " + function->GetName());
    }
}

// The branches of every action list of the tags (DoAction, clip actions,
// sprites' tags).
inline int CheckAllBranches(const std::vector<Tag>& tags, const std::string& where)
{
    int lists = 0;
    for (const Tag& tag : tags) {
        if (tag.code == 12) {
            ExpectBranchesOnBoundaries(Read<FlashTagDoAction>(tag)->GetActions(), where + " DoAction");
            ++lists;
        } else if (tag.code == 26) {
            auto place = Read<FlashTagPlaceObject2ex>(tag);
            for (std::size_t i = 0; i < place->GetClipActionCount(); ++i) {
                FlashTagDoAction holder;
                place->GetClipSequence(i)->AppendToDoAction(holder);
                ExpectBranchesOnBoundaries(holder.GetActions(), where + " clip action of " + place->GetName());
                ++lists;
            }
        } else if (tag.code == 39) {
            auto sprite = Read<FlashTagSprite>(tag);
            for (std::size_t i = 0; i < sprite->GetTagCount(); ++i)
                if (auto* action = dynamic_cast<FlashTagDoAction*>(sprite->GetTag(i))) {
                    ExpectBranchesOnBoundaries(action->GetActions(), where + " sprite DoAction");
                    ++lists;
                }
        }
    }
    return lists;
}

// The values the pushes of a list put on the stack, as text: strings as
// they are, numbers printed, booleans "true"/"false", null "null".
inline std::vector<std::string> PushedValues(const FlashActionList& actions)
{
    std::vector<std::string> values;
    for (FlashActionRecord* record : actions) {
        auto* push = dynamic_cast<FlashActionPushBase*>(record);
        if (!push)
            continue;
        const std::uint8_t* data = push->GetData();
        switch (push->GetType()) {
        case PushString:
            values.emplace_back(reinterpret_cast<const char*>(data),
                                strnlen(reinterpret_cast<const char*>(data), push->GetDataLength()));
            break;
        case PushBoolean:
            values.push_back(data[0] ? "true" : "false");
            break;
        case PushNull:
            values.push_back("null");
            break;
        case PushInteger: {
            std::int32_t v;
            std::memcpy(&v, data, 4);
            values.push_back(std::to_string(v));
            break;
        }
        case PushDouble: {
            std::uint32_t high, low;
            std::memcpy(&high, data, 4);
            std::memcpy(&low, data + 4, 4);
            const std::uint64_t bits = (std::uint64_t(high) << 32) | low;
            double v;
            std::memcpy(&v, &bits, 8);
            char text[32];
            std::snprintf(text, sizeof text, "%g", v);
            values.push_back(text);
            break;
        }
        default:
            values.push_back("?");
        }
    }
    return values;
}

inline std::vector<std::string> OutsideParser(const std::string& path)
{
    int status = 0;
    const std::string output = testkit::RunAndCapture(
        { SWF_TEST_PYTHON, std::string(SWF_TEST_SOURCE_DIR) + "/tools/swfcheck/swftags.py", path }, status);
    EXPECT_EQ(status, 0) << output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The top-level tags as "name" and the placements' lines, from the outside
// parser, failing on any tag it could not read.
inline std::vector<std::string> TopLevelTags(const std::vector<std::string>& lines)
{
    std::vector<std::string> tags;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string kind, name, length, state;
        int depth = 0, code = 0;
        words >> kind;
        if (kind != "tag")
            continue;
        words >> depth >> code >> name >> length >> state;
        // The parser keeps DefineVideoStream raw, as an unknown tag.
        EXPECT_EQ(state, name == "DefineVideoStream" ? "unknown" : "ok") << line;
        if (depth == 0)
            tags.push_back(name);
    }
    return tags;
}

// A project the builder reads: a video edit stream of `frames` frames at
// `rate` (its samples are never read) and an overlay track.
struct SwfProject {
    explicit SwfProject(LONG frames = 40, LONG rate = 10)
    {
        auto* blank = new CSilenceStream(&project.pom);
        AVISTREAMINFOA info {};
        info.fccType = streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = static_cast<DWORD>(rate);
        info.dwLength = static_cast<DWORD>(frames);
        EXPECT_TRUE(blank->InitCursor(frames, 0, info));
        video = held(new CEditStream(&project.pom));
        EXPECT_TRUE(video->Append(blank));
        overlays = new COverlayStream(&project.pom);
        overlays->AddRef();
    }
    ~SwfProject() { overlays->Release(); }

    CGraphicsOverlay* AddCallout(LONG begin, LONG count, const char* text)
    {
        auto* callout = new CGraphicsOverlay(&project.pom);
        callout->SetPosition(40, 20);
        callout->SetSize(60, 30);
        callout->SetText(text);
        callout->SetFadeInOut(FALSE);
        EXPECT_TRUE(overlays->AddOverlay(callout, begin, count, FALSE));
        return callout;
    }

    std::string Build(const std::string& path, int frameCount = 0, bool bar = false)
    {
        EXPECT_EQ(
            SwfMovieBuilder(path.c_str(), "", 320, 240, 160, 120, frameCount, 2.5, video, overlays, bar, true, false),
            1);
        return ReadAll(path);
    }

    testkit::Project project;
    testkit::Held held;
    CEditStream* video = nullptr;
    COverlayStream* overlays = nullptr;
};
