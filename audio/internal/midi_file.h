// Standard MIDI files as the music synthesizer's player is handed them: the
// check that every chunk and event lies inside the file (the player sizes
// what it reads by the lengths events declare), and the merging of tracks
// beyond the number the player reads (a file of more is refused whole by
// it, so a piece of many tracks would never play).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most track chunks the synthesizer's player reads from one file (it
// keeps 128 places, and refuses a file that would fill them all).
constexpr std::size_t kMaxMidiTracks = 127;

// Whether bytes are a standard MIDI file the synthesizer may be handed: a
// header chunk and at least one track chunk, every chunk inside the file and
// every event inside its track.
bool LooksLikeStandardMidi(const std::uint8_t* bytes, std::size_t size);

// A file LooksLikeStandardMidi accepts, with at most kMaxMidiTracks track
// chunks: as it is when it has no more; otherwise the tracks from the last
// one the player reads on are merged into that one, their events in time
// order (those at one tick in the order of their tracks), each with its
// status written out and one end of track after the last. Chunks of other
// kinds are left out of a merged file.
std::vector<std::uint8_t> MergeExtraMidiTracks(std::vector<std::uint8_t> bytes);
