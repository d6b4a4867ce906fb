#pragma once
// Buttons: which character shows in which button state (button records) and
// which actions run on which mouse transition (condition actions). Records
// and action lists added for writing stay the caller's; what a reader
// created is the tag's own.

#include "recorder/swf/FlashActionLists.h"
#include "recorder/swf/FlashDisplayTags.h"

#include <memory>
#include <vector>

class FlashButtonRecord : public FlashVersionEnabled {
public:
    enum States : std::uint8_t { HitTest = 0x08, Down = 0x04, Over = 0x02, Up = 0x01 };

    FlashButtonRecord() = default;
    FlashButtonRecord(std::uint16_t characterId, std::uint16_t depth, std::uint8_t states, const FlashMatrix& matrix,
                      const FlashColorTransform& transform)
        : m_characterId(characterId)
        , m_depth(depth)
        , m_states(states)
        , m_matrix(matrix)
        , m_transform(transform)
    {
    }
    std::uint16_t GetCharacterId() const { return m_characterId; }
    std::uint16_t GetDepth() const { return m_depth; }
    std::uint8_t GetStates() const { return m_states; }
    const FlashMatrix& GetMatrix() const { return m_matrix; }
    const FlashColorTransform& GetColorTransform() const { return m_transform; }

    // The colour transform is part of the record from version 2 (DefineButton2).
    std::ostream& Write(std::ostream& out);
    std::istream& Read(std::istream& in);

private:
    std::uint16_t m_characterId = 0;
    std::uint16_t m_depth = 0;
    std::uint8_t m_states = 0;
    FlashMatrix m_matrix;
    FlashColorTransform m_transform;
};
std::ostream& operator<<(std::ostream& out, FlashButtonRecord& r);
std::istream& operator>>(std::istream& in, FlashButtonRecord& r);

// The button's records, read or written: shared by both button tags.
class FlashButtonRecordList {
public:
    void AddButtonRecord(FlashButtonRecord* record) { m_records.push_back(record); }
    std::size_t GetButtonRecordCount() const { return m_records.size(); }
    FlashButtonRecord* GetButtonRecord(std::size_t i) const { return m_records[i]; }

protected:
    void WriteRecords(std::ostream& body, int version) const;
    bool ReadRecords(std::istream& in, int version);

private:
    std::vector<FlashButtonRecord*> m_records;
    std::vector<std::unique_ptr<FlashButtonRecord>> m_owned;
};

// Condition words: the low byte holds IdleToOverDown 0x80 down to
// IdleToOverUp 0x01; the high byte the key code in its upper seven bits and
// OverDownToIdle in its lowest.
class FlashTagDefineButton2 : public FlashTag, public FlashIDEnabled, public FlashButtonRecordList {
public:
    enum Conditions : std::uint16_t {
        IdleToOverDown = 0x80,
        OutDownToIdle = 0x40,
        OutDownToOverDown = 0x20,
        OverDownToOutDown = 0x10,
        OverDownToOverUp = 0x08,
        OverUpToOverDown = 0x04,
        OverUpToIdle = 0x02,
        IdleToOverUp = 0x01,
        OverDownToIdle = 0x0100,
    };

    explicit FlashTagDefineButton2(bool trackAsMenu = false)
        : m_trackAsMenu(trackAsMenu)
    {
    }
    void AddActionCondition(const FlashActionList& actions, std::uint16_t condition)
    {
        m_conditions.push_back({ actions, condition });
    }
    bool IsTrackAsMenu() const { return m_trackAsMenu; }
    std::size_t GetConditionCount() const { return m_conditions.size(); }
    std::uint16_t GetCondition(std::size_t i) const { return m_conditions[i].condition; }
    const FlashActionList& GetConditionActions(std::size_t i) const { return m_conditions[i].actions; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    struct Condition {
        FlashActionList actions;
        std::uint16_t condition;
    };
    bool m_trackAsMenu;
    std::vector<Condition> m_conditions;
    FlashOwnedActions m_ownedActions;
};

class FlashTagDefineButton : public FlashTag, public FlashIDEnabled, public FlashButtonRecordList {
public:
    void AddAction(FlashActionRecord* action) { m_actions.push_back(action); }
    const FlashActionList& GetActions() const { return m_actions; }

    std::ostream& Write(std::ostream& out) override;
    std::istream& Read(std::istream& in) override;

private:
    FlashActionList m_actions;
    FlashOwnedActions m_ownedActions;
};
