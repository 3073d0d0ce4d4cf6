#include "audio/internal/midi_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A variable-length quantity of at most four bytes, inside [at, end).
bool ReadVarLength(const std::uint8_t* b, std::size_t& at, std::size_t end, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const std::uint8_t c = b[at++];
        value = value << 7 | (c & 0x7Fu);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Every event of a track chunk lies inside it: the synthesizer sizes what it
// reads by the lengths events declare, so a length beyond the chunk is
// refused here rather than handed on.
bool TrackEventsFit(const std::uint8_t* b, std::size_t at, std::size_t end) {
    std::uint8_t status = 0; // running status
    while (at < end) {
        std::uint32_t delta = 0, length = 0;
        if (!ReadVarLength(b, at, end, delta) || at >= end) return false;
        std::uint8_t c = b[at];
        if (c >= 0x80) {
            ++at;
            status = c;
        } else if (status == 0) {
            return false; // data with no status before it
        }
        if (status == 0xFF) {
            if (at >= end) return false;
            ++at; // the meta event's type
            if (!ReadVarLength(b, at, end, length) || length > end - at) return false;
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!ReadVarLength(b, at, end, length) || length > end - at) return false;
            at += length;
        } else if (status >= 0xF0) {
            return false; // no other system message belongs in a file
        } else {
            const std::size_t data = (status & 0xE0) == 0xC0 ? 1 : 2; // program and pressure take one
            if (data > end - at) return false;
            at += data;
        }
    }
    return true;
}


} // namespace

bool LooksLikeStandardMidi(const std::uint8_t* b, std::size_t n) {
    if (n < 14 || std::memcmp(b, "MThd", 4) != 0 || BigEndian32(b + 4) < 6) return false;
    std::size_t at = 0;
    int tracks = 0;
    while (at + 8 <= n) {
        const std::uint64_t size = BigEndian32(b + at + 4);
        if (at + 8 + size > n) return false;
        const std::size_t begin = at + 8, end = begin + static_cast<std::size_t>(size);
        if (std::memcmp(b + at, "MTrk", 4) == 0) {
            if (!TrackEventsFit(b, begin, end)) return false;
            ++tracks;
        }
        at = end;
    }
    return tracks > 0;
}

namespace {

// One event of a track, its status written out.
struct MidiEvent {
    std::uint64_t tick;
    std::vector<std::uint8_t> bytes; // status, then the rest
};

// The events of a track chunk that TrackEventsFit accepts, the end of the
// track left out; end is the tick of the last event.
std::vector<MidiEvent> ReadTrackEvents(const std::uint8_t* b, std::size_t at, std::size_t stop,
                                       std::uint64_t& end) {
    std::vector<MidiEvent> events;
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    while (at < stop) {
        std::uint32_t delta = 0, length = 0;
        ReadVarLength(b, at, stop, delta);
        tick += delta;
        if (b[at] >= 0x80) status = b[at++];
        MidiEvent e{tick, {status}};
        const std::size_t from = at;
        if (status == 0xFF) {
            ++at; // the meta event's type
            ReadVarLength(b, at, stop, length);
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            ReadVarLength(b, at, stop, length);
            at += length;
        } else {
            at += (status & 0xE0) == 0xC0 ? 1 : 2;
        }
        e.bytes.insert(e.bytes.end(), b + from, b + at);
        end = tick;
        const bool endOfTrack = status == 0xFF && e.bytes.size() >= 2 && e.bytes[1] == 0x2F;
        if (!endOfTrack) events.push_back(std::move(e));
    }
    return events;
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutVarLength(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v && n < 4);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

} // namespace

std::vector<std::uint8_t> MergeExtraMidiTracks(std::vector<std::uint8_t> bytes) {
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    struct Track {
        std::size_t begin, end;
    };
    // The player reads as many track chunks as the header counts.
    const std::size_t counted = static_cast<std::size_t>(b[10]) << 8 | b[11];
    std::vector<Track> tracks;
    for (std::size_t at = 0; at + 8 <= n && tracks.size() < counted;) {
        const std::size_t begin = at + 8, end = begin + BigEndian32(b + at + 4);
        if (std::memcmp(b + at, "MTrk", 4) == 0) tracks.push_back({begin, end});
        at = end;
    }
    if (tracks.size() <= kMaxMidiTracks) return bytes;

    // The last track the player reads takes the events of every later one.
    // A stable sort by tick keeps the events of one tick in track order (and
    // in their order within a track).
    std::vector<MidiEvent> merged;
    std::uint64_t last = 0;
    for (std::size_t t = kMaxMidiTracks - 1; t < tracks.size(); ++t) {
        std::uint64_t end = 0;
        std::vector<MidiEvent> events = ReadTrackEvents(b, tracks[t].begin, tracks[t].end, end);
        last = std::max(last, end);
        merged.insert(merged.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.tick < y.tick; });
    std::vector<std::uint8_t> track;
    std::uint64_t tick = 0;
    for (const MidiEvent& e : merged) {
        // No gap between merged events is longer than one of the gaps of the
        // track the later event comes from, so each fits a delta.
        PutVarLength(track, static_cast<std::uint32_t>(e.tick - tick));
        tick = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    PutVarLength(track, static_cast<std::uint32_t>(last - tick));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> out(b, b + 8 + BigEndian32(b + 4)); // the header chunk
    out[10] = static_cast<std::uint8_t>(kMaxMidiTracks >> 8);
    out[11] = static_cast<std::uint8_t>(kMaxMidiTracks & 0xFF);
    for (std::size_t t = 0; t + 1 < kMaxMidiTracks; ++t)
        out.insert(out.end(), b + tracks[t].begin - 8, b + tracks[t].end);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian32(out, static_cast<std::uint32_t>(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}
