// The ActionScript that each action writes into an SWF movie. The scripts
// run in the overlay's clip and call the player functions of the parent clip.
#include "recorder/model/Action.h"

#include "recorder/swf/ActionSequence.h"

#include <string>

namespace {

// Appends records to a sequence, each owned by it. Labels are local to one
// emission: they get the sequence's entry count at its start as a suffix, so
// that a list holding two actions of one kind assembles into one sequence.
class Script {
public:
    explicit Script(CActionSequence& seq)
        : m_seq(seq)
        , m_suffix("_" + std::to_string(seq.GetCount()))
    {
    }

    Script& Push(const char* text) { return Add(new FlashActionPushEx(text)); }
    Script& PushInt(std::int32_t value) { return Add(new FlashActionPushEx(PushInteger, value)); }
    Script& PushBool(bool value) { return Add(new FlashActionPushEx(PushBoolean, value ? 1 : 0)); }
    Script& PushNullValue() { return Add(new FlashActionPushEx(PushNull, 0)); }
    Script& PushDouble(double value) { return Add(new FlashActionPushEx(value)); }
    template <typename Record>
    Script& Do()
    {
        return Add(new Record);
    }
    Script& If(const char* label)
    {
        m_seq.AddIf((label + m_suffix).c_str());
        return *this;
    }
    Script& Label(const char* label)
    {
        m_seq.AddLabel((label + m_suffix).c_str());
        return *this;
    }
    // _parent.<method>(<arguments already pushed>, count): pushes the
    // argument count, the parent clip and the method name, and calls it.
    Script& CallParent(const char* method, std::int32_t arguments)
    {
        PushInt(arguments).Push("_parent").Do<FlashActionGetVariable>().Push(method);
        return Do<FlashActionCallMethod>();
    }
    // _parent.<member>, left on the stack.
    Script& ParentMember(const char* member)
    {
        return Push("_parent").Do<FlashActionGetVariable>().Push(member).Do<FlashActionGetMember>();
    }
    // _parent.<member> = value.
    Script& SetParentFlag(const char* member, bool value)
    {
        Push("_parent").Do<FlashActionGetVariable>().Push(member).PushBool(value);
        return Do<FlashActionSetMember>();
    }
    // getURL(url, target) with method byte 0.
    Script& GetURL(const char* url, const char* target)
    {
        Push(url).Push(target);
        return Add(new FlashActionGetURL2(0));
    }
    // _parent.ns.pause(<flag>).
    Script& PauseStream(bool pause)
    {
        PushBool(pause).PushInt(1).ParentMember("ns").Push("pause").Do<FlashActionCallMethod>();
        return Do<FlashActionPop>();
    }

private:
    Script& Add(FlashActionRecord* record)
    {
        m_seq.AddAction(record, true);
        return *this;
    }
    CActionSequence& m_seq;
    std::string m_suffix;
};

} // namespace

void CActionOpenURL::EmitFlashActions(CActionSequence& seq)
{
    Script(seq).GetURL(m_url, "_blank");
}

void CActionEmail::EmitFlashActions(CActionSequence& seq)
{
    Script(seq).GetURL(GetMailtoAddress(), "_self");
}

void CActionGotoMarker::EmitFlashActions(CActionSequence& seq)
{
    // seekToTime(getMarkerTime(name)); playbackPosChanged(). The marker time
    // stays on the stack.
    Script script(seq);
    script.Push(m_markerName).CallParent("getMarkerTime", 1).Do<FlashActionPushDuplicate>();
    script.CallParent("seekToTime", 1).Do<FlashActionPop>();
    script.CallParent("playbackPosChanged", 0).Do<FlashActionPop>();
}

void CActionPause::EmitFlashActions(CActionSequence& seq)
{
    // Pause the stream and clear both flags; when a variable "time" is set,
    // seek there and mark the pause as being at a key frame.
    Script script(seq);
    script.PauseStream(true);
    script.SetParentFlag("isPlaying", false).SetParentFlag("bIsPausedAtKeyFrame", false);
    script.Push("time").Do<FlashActionGetVariable>().Do<FlashActionPushDuplicate>().PushNullValue();
    script.Do<FlashActionEquals2>().If("_LABEL_NO_SEEK_TIME_");
    script.CallParent("seekToTime", 1).SetParentFlag("bIsPausedAtKeyFrame", true);
    script.Label("_LABEL_NO_SEEK_TIME_").Do<FlashActionPop>();
}

void CActionPlay::EmitFlashActions(CActionSequence& seq)
{
    // Unless already playing: after a pause at a key frame, seek to the
    // stream's time first; then mark the movie playing and resume the stream.
    Script script(seq);
    script.ParentMember("isPlaying").If("_LABEL_ALREADY_PLAYING_");
    script.ParentMember("bIsPausedAtKeyFrame").Do<FlashActionNot>().If("_LABEL_NOT_PAUSED_AT_KEYFRAME_");
    script.ParentMember("ns").Push("time").Do<FlashActionGetMember>();
    script.CallParent("seekToTime", 1).Do<FlashActionPop>();
    script.SetParentFlag("bIsPausedAtKeyFrame", false);
    script.Label("_LABEL_NOT_PAUSED_AT_KEYFRAME_").SetParentFlag("isPlaying", true);
    script.PauseStream(false);
    script.Label("_LABEL_ALREADY_PLAYING_");
}

void CActionSeek::EmitFlashActions(CActionSequence& seq)
{
    Script script(seq);
    if (m_bRelativeSeek)
        script.ParentMember("ns").Push("time").Do<FlashActionGetMember>().PushDouble(m_dSeekTime).Do<FlashActionAdd2>();
    else
        script.PushDouble(m_dSeekTime);
    script.CallParent("seekToTime", 1).Do<FlashActionPop>();
}
