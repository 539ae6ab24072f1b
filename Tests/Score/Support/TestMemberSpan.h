// A spanning item's data as members see it, for chord and note tests: it
// records the members it gains and loses.
#pragma once

#include "Core/CScoreObject.h"
#include "Items/IMemberSpanData.h"

#include <algorithm>
#include <vector>

namespace jx::test {

class CTestMemberSpan : public CScoreObject, public IMemberSpanData {
public:
    CTestMemberSpan(const char (&tag)[5], ScoreId id) : CScoreObject(MakeScoreTag(tag), id) {}

    CScoreObject& GetSpanObject() override { return *this; }
    void OnMemberAdded(CChunk& member) override { members.push_back(&member); }
    void OnMemberRemoved(CChunk& member) override { Forget(member); }
    void DropMember(CChunk& member) override
    {
        Forget(member);
        ++dropped;
    }
    CChunk* GetFirstMember() const override { return members.empty() ? nullptr : members.front(); }
    CChunk* GetLastMember() const override { return members.empty() ? nullptr : members.back(); }
    void UpdateGeometry() override { ++geometryUpdates; }

    std::vector<CChunk*> members;
    int dropped = 0;
    int geometryUpdates = 0;

private:
    void Forget(CChunk& member) { members.erase(std::remove(members.begin(), members.end(), &member), members.end()); }
};

} // namespace jx::test
