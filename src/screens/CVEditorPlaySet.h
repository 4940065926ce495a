#pragma once
#include <memory>
#include <vector>

#include "editor/EditorSet.h"

class CVBoardSet;
class CVPlayMedia;
class ZGFileSystem;

// The editor's set (or some of its boards) as a set the play engine can play: the boards,
// the grid of their version and the shipped image lists found through `files`. With
// `media` the set is cached (its brick kinds read from the pictures' names) and released
// again, so the kinds stay for a headless copy.
std::unique_ptr<CVBoardSet> EditorPlaySet(const CVEditorSet& set, const std::vector<size_t>& boards,
                                          ZGFileSystem* files, CVPlayMedia* media);
