// A host and a client session in one process on 127.0.0.1, updated in turn
// without sleeping. RoundTrip: a 12-byte message (an Update of one object)
// from the host to the client's view and one back to the host's view; the
// median is the counter median_us. Throughput: 10,000 reliable 12-byte
// messages handed to Send at once (outside the view handler's byte budget)
// until every one has been applied by the client's view; bytes_per_second
// should be at least ten times the 40,000 the monitor allows a connection.
#include "net/dplay_universe.h"
#include "platform/msgbox.h"
#include "world/replication/view_handler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const NetGuid kBenchApplication = {'K', 'e', 's', 't', 'B', 'e', 'n', 'c', 'h', 0, 0, 0, 0, 0, 0, 1};
constexpr int kMessageBytes = 12;

// Counts the updates its object's views apply, on either side.
class CountingView : public CViewBase {
public:
    explicit CountingView(int makerIndex) : CViewBase(makerIndex) {}
    std::unique_ptr<NetMessage> MakeUpdate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeCreate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    void ApplyUpdate(const NetMessage&) override { ++(Registry()->IsServer() ? hostApplied : clientApplied); }
    void ApplyCreate(const NetMessage&) override {}
    void ApplyDelete(const NetMessage&) override {}
    bool WantsUpdates() const override { return false; }
    float UpdateInterval() const override { return 1.0f; }

    static inline long long hostApplied = 0;
    static inline long long clientApplied = 0;
};

class CountingMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CountingView>(Index()); }
};
CountingMaker& Maker() {
    static CountingMaker maker;
    return maker;
}

class CountedObject : public CViewable {
public:
    std::unique_ptr<CViewBase> MakeView() override { return std::make_unique<CountingView>(Maker().Index()); }
};

class BenchSession : public CDPlayUniverse {
public:
    BenchSession() : CDPlayUniverse(kBenchApplication) {}
    ~BenchSession() override { Close(); }
};

// A host with one object and a client holding its view.
struct Pair {
    BenchSession host;
    BenchSession client;
    CountedObject object;
    std::unique_ptr<NetMessage> message;

    bool Open() {
        SetMessageBoxLogMode(true);
        Maker();
        if (!host.Host("127.0.0.1", 0, "Bench")) return false;
        host.RegisterViewable(&object);
        if (!client.Join("127.0.0.1", host.BoundAddress().port)) return false;
        const NetMessage payload(kMessageBytes - ViewMessage::kUpdateHeader);
        message = ViewMessage::BuildUpdate(0, &payload);
        return Until([&] { return client.GetHandler(0) && client.GetHandler(0)->View(0); });
    }
    template <class Done>
    bool Until(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            host.Update(0.001f);
            client.Update(0.001f);
            if (done()) return true;
        }
        return false;
    }
};

void BM_SessionRoundTrip(benchmark::State& state) {
    Pair pair;
    if (!pair.Open()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long long client = CountingView::clientApplied, host = CountingView::hostApplied;
        pair.host.Send(*pair.message, 0);
        pair.Until([&] { return CountingView::clientApplied > client; });
        pair.client.Send(*pair.message, 0);
        if (!pair.Until([&] { return CountingView::hostApplied > host; })) {
            state.SkipWithError("lost a message");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples.empty() ? 0.0 : samples[samples.size() / 2];
}
BENCHMARK(BM_SessionRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_SessionThroughput(benchmark::State& state) {
    Pair pair;
    if (!pair.Open()) {
        state.SkipWithError("no session");
        return;
    }
    constexpr int kMessages = 10000;
    for (auto _ : state) {
        const long long target = CountingView::clientApplied + kMessages;
        for (int i = 0; i < kMessages; ++i) pair.host.Send(*pair.message, 0);
        if (!pair.Until([&] { return CountingView::clientApplied >= target; })) {
            state.SkipWithError("lost messages");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * kMessages * kMessageBytes);
}
BENCHMARK(BM_SessionThroughput)->Unit(benchmark::kMillisecond);

} // namespace
