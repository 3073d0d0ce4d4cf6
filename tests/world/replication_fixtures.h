// Test doubles of the replication registry: a registry that records what it
// sends, a replicated object whose view's payloads a test sets, the maker of
// that view for the receiving side, a journal of what views applied, and a
// fixture that owns the handler's clock and clears the message-box journal.
#pragma once

#include "platform/msgbox.h"
#include "world/replication/view_handler.h"
#include "world/replication/view_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(const NetMessage& m) { return Bytes(m.data, m.data + m.size); }

inline std::unique_ptr<NetMessage> MessageOf(const Bytes& bytes) {
    return std::make_unique<NetMessage>(bytes.data(), static_cast<int>(bytes.size()));
}

class RecordingRegistry : public CViewRegistry {
public:
    struct Sent {
        Bytes bytes;
        int slot;
    };
    void Send(const NetMessage& message, int playerSlot) override { sent.push_back({BytesOf(message), playerSlot}); }
    using CViewRegistry::SetServer;

    std::vector<Sent> sent;
};

// What the views applied, in order: kind ('C', 'U', 'D'), view index, payload.
struct AppliedPayload {
    char kind;
    int viewIndex;
    Bytes payload;
    bool operator==(const AppliedPayload&) const = default;
};
inline std::vector<AppliedPayload>& AppliedJournal() {
    static std::vector<AppliedPayload> journal;
    return journal;
}

// What a view of a FakeViewable answers; shared by the object's views.
struct FakeViewScript {
    std::optional<Bytes> update = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::optional<Bytes> create;
    std::optional<Bytes> remove;
    bool wantsUpdates = true;
    float interval = 0.05f;
    int makeUpdateCalls = 0;
};

class FakeView : public CViewBase {
public:
    FakeView(int makerIndex, FakeViewScript* script) : CViewBase(makerIndex), m_script(script) {}

    std::unique_ptr<NetMessage> MakeUpdate() override {
        if (!m_script) return nullptr;
        ++m_script->makeUpdateCalls;
        return Payload(m_script->update);
    }
    std::unique_ptr<NetMessage> MakeCreate() override { return m_script ? Payload(m_script->create) : nullptr; }
    std::unique_ptr<NetMessage> MakeDelete() override { return m_script ? Payload(m_script->remove) : nullptr; }
    void ApplyUpdate(const NetMessage& p) override { AppliedJournal().push_back({'U', ViewIndex(), BytesOf(p)}); }
    void ApplyCreate(const NetMessage& p) override { AppliedJournal().push_back({'C', ViewIndex(), BytesOf(p)}); }
    void ApplyDelete(const NetMessage& p) override { AppliedJournal().push_back({'D', ViewIndex(), BytesOf(p)}); }
    bool WantsUpdates() const override { return m_script ? m_script->wantsUpdates : CViewBase::WantsUpdates(); }
    float UpdateInterval() const override { return m_script ? m_script->interval : 0.05f; }

private:
    static std::unique_ptr<NetMessage> Payload(const std::optional<Bytes>& bytes) {
        if (!bytes) return nullptr;
        return MessageOf(*bytes);
    }
    FakeViewScript* m_script;
};

// The receiving side's maker of FakeView; its index is wherever the list put it.
class FakeViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<FakeView>(Index(), nullptr); }
};
inline FakeViewMaker& GetFakeViewMaker() {
    static FakeViewMaker maker;
    return maker;
}

class FakeViewable : public CViewable {
public:
    std::unique_ptr<CViewBase> MakeView() override {
        return std::make_unique<FakeView>(GetFakeViewMaker().Index(), &script);
    }
    FakeViewScript script;
};

// Fixture: the handler's clock reads `now` (1.0 s at start, so the first
// update rescans), and the box and applied journals start empty.
class ReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Now() = 1.0f;
        m_previousClock = SetViewHandlerClock([] { return Now(); });
        ClearMessageBoxJournal();
        AppliedJournal().clear();
        GetFakeViewMaker();
    }
    void TearDown() override {
        SetViewHandlerClock(m_previousClock);
        ClearMessageBoxJournal();
    }
    static float& Now() {
        static float now = 1.0f;
        return now;
    }
    // The boxes shown so far, as "caption: text".
    static std::vector<std::string> Boxes() {
        std::vector<std::string> boxes;
        for (const MessageBoxRecord& r : MessageBoxJournal()) boxes.push_back(r.caption + ": " + r.text);
        return boxes;
    }

private:
    ViewHandlerClock m_previousClock = nullptr;
};
