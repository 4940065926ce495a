#pragma once
#include <string>
#include <vector>

// Writes the two small board sets the autoplay golden files are played on (and an empty
// stand-in for each image list they name) into `folder`. True when every file was written.
bool WriteAutoplayFixtureSets(const std::string& folder);

// The brick image names autoplay classifies bricks with when no pictures are loaded:
// 1-4 normal, 5-8 explosive, 9 indestructible, 10 almost indestructible, 11-13 a multi-hit
// run, 14 hidden, 15 zapped, 16 normal.
std::vector<std::string> AutoplayBrickNames();
