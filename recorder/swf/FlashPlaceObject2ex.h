#pragma once
// PlaceObject2 with clip actions: scripts a placed sprite runs on its clip
// events. The sequences added for writing stay the caller's; the ones the
// reader builds are the tag's own.

#include "recorder/swf/ActionSequence.h"
#include "recorder/swf/FlashDisplayTags.h"

#include <memory>
#include <vector>

class FlashTagPlaceObject2ex : public FlashTagPlaceObject2 {
public:
    explicit FlashTagPlaceObject2ex(std::uint16_t depth = 0) { SetDepth(depth); }
    FlashTagPlaceObject2ex(std::uint16_t depth, std::uint16_t characterId)
        : FlashTagPlaceObject2(depth, characterId)
    {
    }
    FlashTagPlaceObject2ex(std::uint16_t depth, std::uint16_t characterId, const FlashMatrix& matrix)
        : FlashTagPlaceObject2(depth, characterId, matrix)
    {
    }

    // Clip event words: the low byte holds KeyUp 0x80 down to Load 0x01, the
    // high byte DragOver 0x80 down to Data 0x01.
    void AddClipAction(std::uint16_t events, CActionSequence* sequence)
    {
        m_hasClipActions = true;
        m_clipActions.push_back({ events, sequence });
        m_allEvents |= events;
    }
    bool HasClipActions() const { return m_hasClipActions; }
    std::uint16_t GetAllEvents() const { return m_allEvents; }
    std::size_t GetClipActionCount() const { return m_clipActions.size(); }
    std::uint16_t GetClipEvents(std::size_t i) const { return m_clipActions[i].events; }
    CActionSequence* GetClipSequence(std::size_t i) const { return m_clipActions[i].sequence; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    struct ClipAction {
        std::uint16_t events;
        CActionSequence* sequence;
    };
    bool ReadClipActions(std::istream& in);

    bool m_hasClipActions = false;
    std::vector<ClipAction> m_clipActions;
    std::uint16_t m_allEvents = 0;
    std::vector<std::unique_ptr<CActionSequence>> m_owned;
};
