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

// Running status: a channel message may leave out its status byte when it is
// that of the channel message before it. The standard ends a running status
// at a meta or system-exclusive event; pieces in the wild carry a note's on
// past one (an empty text event between two notes), and the widely used
// readers, these among them, keep the status of the last channel message.
// The synthesizer's player takes the meta event's for it and misreads the
// rest of the track, so such a track is handed on with its statuses written
// out (RewriteMidiForPlayer).

// Every event of a track chunk lies inside it: the synthesizer sizes what it
// reads by the lengths events declare, so a length beyond the chunk is
// refused here rather than handed on. carriedOn: whether a running status
// runs on past a meta or system-exclusive event.
bool TrackEventsFit(const std::uint8_t* b, std::size_t at, std::size_t end, bool& carriedOn) {
    std::uint8_t running = 0;    // the last channel message's status
    bool afterSystem = false;    // a meta or system-exclusive event came since it
    carriedOn = false;
    while (at < end) {
        std::uint32_t delta = 0, length = 0;
        if (!ReadVarLength(b, at, end, delta) || at >= end) return false;
        std::uint8_t status = b[at];
        if (status >= 0x80) {
            ++at;
            afterSystem = status >= 0xF0;
            if (status < 0xF0) running = status;
        } else if (running == 0) {
            return false; // data with no status before it
        } else {
            status = running;
            carriedOn = carriedOn || afterSystem;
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
        bool carriedOn = false;
        if (std::memcmp(b + at, "MTrk", 4) == 0) {
            if (!TrackEventsFit(b, begin, end, carriedOn)) return false;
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

// The events of a track chunk that TrackEventsFit accepts, up to its end of
// track (the player reads no further), which is left out; end is the tick of
// the last event read.
std::vector<MidiEvent> ReadTrackEvents(const std::uint8_t* b, std::size_t at, std::size_t stop,
                                       std::uint64_t& end) {
    std::vector<MidiEvent> events;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (at < stop) {
        std::uint32_t delta = 0, length = 0;
        ReadVarLength(b, at, stop, delta);
        tick += delta;
        std::uint8_t status = running;
        if (b[at] >= 0x80) {
            status = b[at++];
            if (status < 0xF0) running = status;
        }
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
        if (status == 0xFF && e.bytes.size() >= 2 && e.bytes[1] == 0x2F) break;
        events.push_back(std::move(e));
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

// A track chunk of events in time order, each with its status, and its end
// of track at tick last. No gap between the events is longer than one of
// the gaps of the track each came from, so each fits a delta.
void PutTrack(std::vector<std::uint8_t>& out, const std::vector<MidiEvent>& events, std::uint64_t last) {
    std::vector<std::uint8_t> track;
    std::uint64_t tick = 0;
    for (const MidiEvent& e : events) {
        PutVarLength(track, static_cast<std::uint32_t>(e.tick - tick));
        tick = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    PutVarLength(track, static_cast<std::uint32_t>(last - tick));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian32(out, static_cast<std::uint32_t>(track.size()));
    out.insert(out.end(), track.begin(), track.end());
}

struct TrackChunk {
    std::size_t begin, end; // the events
    bool carriedOn;         // a running status runs on past a meta or system event
};

// A track chunk as the player is to read it: as it is, or with its
// statuses written out.
void PutReadableTrack(std::vector<std::uint8_t>& out, const std::uint8_t* b, const TrackChunk& t) {
    if (!t.carriedOn) {
        out.insert(out.end(), b + t.begin - 8, b + t.end);
        return;
    }
    std::uint64_t end = 0;
    const std::vector<MidiEvent> events = ReadTrackEvents(b, t.begin, t.end, end);
    PutTrack(out, events, end);
}

} // namespace

std::vector<std::uint8_t> RewriteMidiForPlayer(std::vector<std::uint8_t> bytes) {
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    // The player reads as many track chunks as the header counts.
    const std::size_t counted = static_cast<std::size_t>(b[10]) << 8 | b[11];
    std::vector<TrackChunk> tracks;
    bool carriedOn = false;
    for (std::size_t at = 0; at + 8 <= n && tracks.size() < counted;) {
        const std::size_t begin = at + 8, end = begin + BigEndian32(b + at + 4);
        if (std::memcmp(b + at, "MTrk", 4) == 0) {
            TrackChunk t{begin, end, false};
            TrackEventsFit(b, begin, end, t.carriedOn);
            carriedOn = carriedOn || t.carriedOn;
            tracks.push_back(t);
        }
        at = end;
    }
    if (tracks.size() <= kMaxMidiTracks) {
        if (!carriedOn) return bytes;
        // Every chunk where it was, the tracks that need it written out.
        std::vector<std::uint8_t> out(b, b + 8 + BigEndian32(b + 4));
        std::size_t at = out.size();
        std::size_t track = 0;
        while (at + 8 <= n) {
            const std::size_t end = at + 8 + BigEndian32(b + at + 4);
            if (track < tracks.size() && tracks[track].begin == at + 8)
                PutReadableTrack(out, b, tracks[track++]);
            else
                out.insert(out.end(), b + at, b + end);
            at = end;
        }
        out.insert(out.end(), b + at, b + n);
        return out;
    }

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

    std::vector<std::uint8_t> out(b, b + 8 + BigEndian32(b + 4)); // the header chunk
    out[10] = static_cast<std::uint8_t>(kMaxMidiTracks >> 8);
    out[11] = static_cast<std::uint8_t>(kMaxMidiTracks & 0xFF);
    for (std::size_t t = 0; t + 1 < kMaxMidiTracks; ++t) PutReadableTrack(out, b, tracks[t]);
    PutTrack(out, merged, last);
    return out;
}
