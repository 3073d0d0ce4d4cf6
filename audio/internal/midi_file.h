// Standard MIDI files as the music synthesizer's player is handed them: the
// check that every chunk and event lies inside the file (the player sizes
// what it reads by the lengths events declare), and the rewriting of what
// the player would misread: tracks beyond the number it reads (a file of
// more is refused whole by it, so a piece of many tracks would never play)
// are merged, and a running status carried on past a meta or
// system-exclusive event (which the standard forbids and pieces in the wild
// do; the player would take the meta event's status for the notes after it)
// is written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most track chunks the synthesizer's player reads from one file (it
// keeps 128 places, and refuses a file that would fill them all).
constexpr std::size_t kMaxMidiTracks = 127;

// Whether bytes are a standard MIDI file the synthesizer may be handed: a
// header chunk and at least one track chunk, every chunk inside the file and
// every event inside its track. A running status is that of the last
// channel message, and runs on past meta and system-exclusive events.
bool LooksLikeStandardMidi(const std::uint8_t* bytes, std::size_t size);

// A file LooksLikeStandardMidi accepts, as the player is to read it. With
// more than kMaxMidiTracks track chunks, the tracks from the last one the
// player reads on are merged into that one, their events in time order
// (those at one tick in the order of their tracks), each with its status
// written out and one end of track after the last; chunks of other kinds are
// left out of a merged file. A track the player reads whose running status
// runs on past a meta or system-exclusive event has every status written
// out (events past its end of track, which the player never reads, left
// out). Any other file is as it was.
std::vector<std::uint8_t> RewriteMidiForPlayer(std::vector<std::uint8_t> bytes);
