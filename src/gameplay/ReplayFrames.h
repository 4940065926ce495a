#pragma once
#include <cstdint>
#include <vector>

#include "gameplay/ReplayFormat.h"

// The frames of a segment, packed small: a 10-minute game of a hundred frames a second
// takes well under 100 KB. Each frame is told against the one before it (the first
// against time 0 and the pointer at 320, 240 with no buttons):
//   a byte below 0xF0: high nibble T (0 to 14), low nibble X: the frame time moves by
//     T - 7 tenths of a millisecond and the pointer's x by X - 8; y and buttons stay;
//   0xF0 and a varint n: n more frames exactly like the one before;
//   0xF0 | mask (mask 1 to 15): the fields named follow, in this order: 4 the time (a
//     varint: 0 and four bytes of a float, or tenths + 1), 8 the x move, 2 the y move
//     (both zigzag varints), 1 the buttons (a byte). Fields not named stay.
// Frame times are the frame loop's tenths of a millisecond; any other time is kept as
// its float bits, so every time plays back exactly.
std::vector<uint8_t> EncodeReplayFrames(const std::vector<CVReplayRun>& runs);
// False when the bytes do not decode into exactly `frames` frames within the bounds.
bool DecodeReplayFrames(const std::vector<uint8_t>& bytes, uint64_t frames,
                        std::vector<CVReplayRun>& runs);

// Varints and zigzag for the replay's fields.
void PutVarint(std::vector<uint8_t>& out, uint64_t v);
bool GetVarint(const std::vector<uint8_t>& in, size_t& pos, uint64_t& v);
