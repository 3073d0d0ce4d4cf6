// One frame of a connection's view handler on the server: 100, 1,000 and
// 10,000 replicated objects whose views each make a 9-byte update and are all
// overdue every frame, at the session's rate of 40,000 bytes per second and a
// frame of 0.02 s, so the heap is full each frame and the byte budget decides
// how many send. The time per frame includes the priorities, the heap, the
// updates, the sends and the rescan that runs about every 17th frame.
#include "world/replication/view_handler.h"
#include "world/replication/view_registry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 0.02f;
constexpr int kRate = 40000;

float g_now = 1.0f;

class DiscardingRegistry : public CViewRegistry {
public:
    void Send(const NetMessage& message, int) override { sentBytes += message.size; }
    long long sentBytes = 0;
};

class NineByteView : public CViewBase {
public:
    NineByteView() : CViewBase(0) {}
    std::unique_ptr<NetMessage> MakeUpdate() override { return std::make_unique<NetMessage>(9); }
    std::unique_ptr<NetMessage> MakeCreate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    void ApplyUpdate(const NetMessage&) override {}
    void ApplyCreate(const NetMessage&) override {}
    void ApplyDelete(const NetMessage&) override {}
    bool WantsUpdates() const override { return CViewBase::WantsUpdates(); }
    // Far shorter than a frame: every view is overdue at every frame.
    float UpdateInterval() const override { return 0.001f; }
};

class Replicated : public CViewable {
public:
    std::unique_ptr<CViewBase> MakeView() override { return std::make_unique<NineByteView>(); }
};

void BM_ViewHandlerFrame(benchmark::State& state) {
    const ViewHandlerClock previous = SetViewHandlerClock([] { return g_now; });
    {
        DiscardingRegistry registry;
        std::vector<Replicated> objects(static_cast<std::size_t>(state.range(0)));
        for (Replicated& o : objects) registry.RegisterViewable(&o);
        registry.AddHandler(0);
        // Send the Creates at once, then run at the session's rate.
        registry.SetHandlerRate(0, 1000000000);
        registry.UpdateHandlers(kFrame);
        registry.SetHandlerRate(0, kRate);
        const long long before = registry.sentBytes;

        for (auto _ : state) {
            g_now += kFrame;
            registry.UpdateHandlers(kFrame);
        }
        state.counters["bytes_per_frame"] =
            benchmark::Counter(static_cast<double>(registry.sentBytes - before) / static_cast<double>(state.iterations()));
        state.counters["heap"] = registry.GetHandler(0)->HeapSize();
    }
    SetViewHandlerClock(previous);
}
BENCHMARK(BM_ViewHandlerFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
