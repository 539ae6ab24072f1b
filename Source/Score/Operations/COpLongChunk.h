// Undo steps on spanning items: their data objects (found by id in their
// staff's span list, the path ending at the staff), their begin and end
// markers (the path ending at the marker's measure) and the member chunks
// linked to them (the path ending at the member). Each names its objects by
// ids only, so that it finds them again after other steps re-created them.
#pragma once

#include "CString.h"
#include "Operations/CScoreAtomOperation.h"

#include <cstdint>

namespace jx {

class CChunk;
class CChunkTagTable;
class CLongChunkData;
class CLongChunkEnd;
class CMeasure;
class CStaff;

// Base of the atoms whose path is part and staff of the data's owner, with
// the data's id at level 4.
class COpLongChunkAtom : public CScoreAtomOperation {
protected:
    COpLongChunkAtom() = default;
    COpLongChunkAtom(IScorePathModel& score, CStaff& staff, ScoreId dataId);
    COpLongChunkAtom(IScorePathModel& score, CLongChunkData& data);
    CStaff* ResolveStaff();
    // The data as the staff lists it now; null when it is gone.
    CLongChunkData* ResolveData();
};

// A new data object of the tag's kind under the id, owned by the staff.
class COpLongChunkCreate : public COpLongChunkAtom {
public:
    COpLongChunkCreate(IScorePathModel& score, CStaff& staff, std::uint32_t tag, ScoreId id, std::int32_t subtype);
    // Also the document's tag table, through which the kind is made.
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkDel;
    COpLongChunkCreate() = default;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nSubtype = 0;
    // The place in the staff's span list an undone deletion restores; -1 appends.
    int m_nListIndex = -1;
};

// The data leaves its staff and is deleted with its pieces; done also when
// it is gone already.
class COpLongChunkDel : public COpLongChunkAtom {
public:
    COpLongChunkDel(IScorePathModel& score, CLongChunkData& data);
    // Also the document's tag table, which the inverse makes the span again through.
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkCreate;
    COpLongChunkDel() = default;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nSubtype = 0;
    // Where the data stood in its staff's span list when it went.
    int m_nListIndex = -1;
};

// A member chunk joins (leaves) the span: the path ends at the member, a
// measure item at level 4 or a voice chunk of a vertical event at level 5.
class COpLongChunkMemberLink : public CScoreAtomOperation {
protected:
    COpLongChunkMemberLink() = default;
    COpLongChunkMemberLink(IScorePathModel& score, CLongChunkData& data, CChunk& member);
    // Performs the link (join or leave) on what the path finds now.
    bool Link(bool join);
    void CopyLinkTo(COpLongChunkMemberLink& inverse) const;

    ScoreId m_nDataId = kNoScoreId;
};

class COpLongChunkAssociate : public COpLongChunkMemberLink {
public:
    COpLongChunkAssociate(IScorePathModel& score, CLongChunkData& data, CChunk& member);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkDeassociate;
    COpLongChunkAssociate() = default;
};

class COpLongChunkDeassociate : public COpLongChunkMemberLink {
public:
    COpLongChunkDeassociate(IScorePathModel& score, CLongChunkData& data, CChunk& member);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkAssociate;
    COpLongChunkDeassociate() = default;
};

// A new marker in the measure, linked to the data, which may live on
// another staff of the part.
class COpLongChunkEndCreate : public CScoreAtomOperation {
public:
    COpLongChunkEndCreate(IScorePathModel& score, CLongChunkData& data, CMeasure& measure, std::uint32_t tag,
                          ScoreId markerId, std::int32_t position);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkEndDel;
    COpLongChunkEndCreate() = default;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nPosition = 0;
    std::size_t m_nRank = kLastAtPosition;
};

// The marker leaves its measure and is deleted; its span forgets it.
class COpLongChunkEndDel : public CScoreAtomOperation {
public:
    explicit COpLongChunkEndDel(IScorePathModel& score, CLongChunkEnd& marker);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpLongChunkEndCreate;
    COpLongChunkEndDel() = default;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nPosition = 0;
    std::size_t m_nRank = 0;
};

// The data moves from its owner's list to another staff's.
class COpLongChunkChangeStaff : public COpLongChunkAtom {
public:
    COpLongChunkChangeStaff(IScorePathModel& score, CLongChunkData& data, CStaff& staff);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpLongChunkChangeStaff() = default;
    ScorePathIds m_newIds{};
};

// One value of the data changed from an old to a new one; the inverse swaps
// them. `Derived` supplies `static void Set(CLongChunkData&, const Value&, int key)`.
template <class Derived, class Value>
class COpLongChunkValue : public COpLongChunkAtom {
public:
    bool Do() override
    {
        CLongChunkData* data = ResolveData();
        if (!data)
            return false;
        Derived::Set(*data, m_newValue, m_nKey);
        return true;
    }

    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override
    {
        std::unique_ptr<Derived> inverse(new Derived());
        CopyPathTo(*inverse);
        inverse->m_nMergeKind = m_nMergeKind;
        inverse->m_nKey = m_nKey;
        inverse->m_oldValue = m_newValue;
        inverse->m_newValue = m_oldValue;
        return inverse;
    }

    // Steps of one kind on one target and key merge when the next starts
    // where this one ends (a drag of many small moves).
    bool CanMerge(const COperation& next) const override
    {
        const auto* other = dynamic_cast<const Derived*>(&next);
        return m_nMergeKind != 0 && other && SameTarget(*other) && other->m_nKey == m_nKey
            && other->m_oldValue == m_newValue;
    }

    bool Merge(std::unique_ptr<COperation> next) override
    {
        m_newValue = static_cast<const Derived&>(*next).m_newValue;
        return true;
    }

protected:
    COpLongChunkValue() = default;
    COpLongChunkValue(IScorePathModel& score, CLongChunkData& data, Value oldValue, Value newValue, int key = 0)
        : COpLongChunkAtom(score, data), m_nKey(key), m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue))
    {
    }

    int m_nKey = 0;
    Value m_oldValue{};
    Value m_newValue{};
};

// A numbered parameter; steps of one index merge.
class COpLongChunkProperty : public COpLongChunkValue<COpLongChunkProperty, std::int32_t> {
public:
    COpLongChunkProperty(IScorePathModel& score, CLongChunkData& data, int index, std::int32_t value);
    static void Set(CLongChunkData& data, const std::int32_t& value, int index);

private:
    friend class COpLongChunkValue<COpLongChunkProperty, std::int32_t>;
    COpLongChunkProperty() = default;
};

// The base pitch word of a line span; steps merge.
class COpLongChunkBasePitchEx : public COpLongChunkValue<COpLongChunkBasePitchEx, std::int32_t> {
public:
    COpLongChunkBasePitchEx(IScorePathModel& score, CLongChunkData& data, std::int32_t pitch);
    static void Set(CLongChunkData& data, const std::int32_t& pitch, int);

private:
    friend class COpLongChunkValue<COpLongChunkBasePitchEx, std::int32_t>;
    COpLongChunkBasePitchEx() = default;
};

class COpLongChunkUncommonName : public COpLongChunkValue<COpLongChunkUncommonName, CString> {
public:
    COpLongChunkUncommonName(IScorePathModel& score, CLongChunkData& data, const CString& name);
    static void Set(CLongChunkData& data, const CString& name, int);

private:
    friend class COpLongChunkValue<COpLongChunkUncommonName, CString>;
    COpLongChunkUncommonName() = default;
};

// The voice; the span gathers its members again.
class COpLongChunkVoice : public COpLongChunkValue<COpLongChunkVoice, int> {
public:
    COpLongChunkVoice(IScorePathModel& score, CLongChunkData& data, int voice);
    static void Set(CLongChunkData& data, const int& voice, int);

private:
    friend class COpLongChunkValue<COpLongChunkVoice, int>;
    COpLongChunkVoice() = default;
};

class COpHideLongChunk : public COpLongChunkValue<COpHideLongChunk, bool> {
public:
    COpHideLongChunk(IScorePathModel& score, CLongChunkData& data, bool hidden);
    static void Set(CLongChunkData& data, const bool& hidden, int);

private:
    friend class COpLongChunkValue<COpHideLongChunk, bool>;
    COpHideLongChunk() = default;
};

} // namespace jx
