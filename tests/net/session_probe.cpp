// One end of a session on 127.0.0.1, for the test that runs two processes.
//
//   session_probe host
//       hosts on a port the system picks and prints "port N"; then prints
//       "joined N", "message <text>" for each message the joined player sends
//       to the host's object, and "left N"; after the leave it closes (its own
//       player leaves: "left 0") and exits 0 (1 when nobody leaves within 20 s)
//   session_probe join PORT COUNT
//       joins, waits for its welcome and the host's object, sends COUNT
//       messages "message 0" ..., waits until the host has them all, leaves
#include "net/dplay_universe.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "world/replication/view_handler.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const NetGuid kProbeApplication = {'K', 'e', 's', 't', 'P', 'r', 'o', 'b', 'e', 0, 0, 0, 0, 0, 0, 1};

class ProbeView : public CViewBase {
public:
    explicit ProbeView(int makerIndex) : CViewBase(makerIndex) {}
    std::unique_ptr<NetMessage> MakeUpdate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeCreate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    void ApplyUpdate(const NetMessage& payload) override {
        std::printf("%s\n", std::string(payload.data, payload.data + payload.size).c_str());
        std::fflush(stdout);
    }
    void ApplyCreate(const NetMessage&) override { created = true; }
    void ApplyDelete(const NetMessage&) override {}
    bool WantsUpdates() const override { return false; }
    float UpdateInterval() const override { return 1.0f; }

    static inline bool created = false;
};

class ProbeMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<ProbeView>(Index()); }
};
ProbeMaker& Maker() {
    static ProbeMaker maker;
    return maker;
}

class ProbeObject : public CViewable {
public:
    std::unique_ptr<CViewBase> MakeView() override { return std::make_unique<ProbeView>(Maker().Index()); }
};

class ProbeSession : public CDPlayUniverse {
public:
    ProbeSession() : CDPlayUniverse(kProbeApplication) {
        SessionOptions options;
        options.timeoutMinimumMs = 2000;
        options.timeoutMaximumMs = 5000;
        SetOptions(options);
    }
    ~ProbeSession() override { Close(); }
    bool left = false;

protected:
    void OnPlayerJoined(int id) override { Print("joined", id); }
    void OnPlayerLeft(int id) override {
        Print("left", id);
        left = true;
    }

private:
    static void Print(const char* what, int id) {
        std::printf("%s %d\n", what, id);
        std::fflush(stdout);
    }
};

// Runs frames until done(), a millisecond apart for the packets; false only
// when two minutes pass first (a hang: the other process may take a while
// to start on a busy machine).
template <class Done>
bool Run(ProbeSession& session, Done done, double seconds = 120.0) {
    const double until = PlatformMilliseconds() + seconds * 1000.0;
    while (PlatformMilliseconds() < until) {
        session.Update(0.02f);
        if (done()) return true;
        PlatformSleep(1);
    }
    return false;
}

int HostMain() {
    ProbeSession session;
    ProbeObject object;
    if (!session.Host("127.0.0.1", 0, "Probe")) return 1;
    session.RegisterViewable(&object);
    std::printf("port %d\n", session.BoundAddress().port);
    std::fflush(stdout);
    const bool left = Run(session, [&] { return session.left; });
    session.UnregisterViewable(&object);
    return left ? 0 : 1;
}

int JoinMain(int port, int count) {
    ProbeSession session;
    if (!session.Join("127.0.0.1", port)) return 1;
    auto ready = [&] {
        CViewHandler* handler = session.GetHandler(0);
        return session.LocalPlayerId() != 0 && handler && handler->View(0) && ProbeView::created;
    };
    if (!Run(session, ready)) return 1;
    for (int i = 0; i < count; ++i) {
        const std::string text = "message " + std::to_string(i);
        const NetMessage payload(text.data(), static_cast<int>(text.size()));
        session.Send(*ViewMessage::BuildUpdate(0, &payload), 0);
    }
    // The monitor reads the transport's unacknowledged bytes every 0.05 s.
    int quiet = 0;
    if (!Run(session, [&] { return (quiet = session.Record(0).sendQueueBytes == 0 ? quiet + 1 : 0) > 10; }))
        return 1;
    return session.Close() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    SetMessageBoxLogMode(true);
    Maker();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "host" && argc == 2) return HostMain();
    if (mode == "join" && argc == 4) return JoinMain(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: session_probe host | session_probe join PORT COUNT\n");
    return 2;
}
