#include "BoardPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "Backgrounds.h"
#include "gameplay/BoardSetTitles.h"

namespace {

constexpr double kPi = 3.14159265358979;

// A board while it is drawn: one character of the text form a cell, row by row.
struct Grid {
  int cols, rows;
  std::vector<std::string> g;
  Grid(int c, int r) : cols(c), rows(r), g(static_cast<size_t>(r), std::string(c, '.')) {}
  bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows; }
  char Get(int c, int r) const { return Inside(c, r) ? g[r][c] : '.'; }
  void Set(int c, int r, char ch) {
    if (Inside(c, r)) g[r][c] = ch;
  }
};

// What one pattern draws into: a rectangle of the grid, the set's colours, how hard the
// board is (0 gentle .. 1 hardest) and which of its variants.
struct Ctx {
  Grid* grid;
  int c0, r0, w, h;
  std::string pal;
  double d;
  int v;
  char accent;  // special brick at the focal points of a pattern
  char wall;    // walls of fortresses, mazes and frames
  std::string word;

  void Put(int x, int y, char ch) const {
    if (x >= 0 && y >= 0 && x < w && y < h) grid->Set(c0 + x, r0 + y, ch);
  }
  char At(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w && y < h) ? grid->Get(c0 + x, r0 + y) : '.';
  }
  char Col(int i) const {
    const int n = static_cast<int>(pal.size());
    return pal[static_cast<size_t>(((i % n) + n) % n)];
  }
  // Copies the left half onto the right half, mirrored.
  void MirrorX() const {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x) Put(w - 1 - x, y, At(x, y));
  }
  double Cx() const { return (w - 1) / 2.0; }
  double Cy() const { return (h - 1) / 2.0; }
};

// ---- Bitmaps ---------------------------------------------------------------------------

// A 3 x 5 font for banners and numbers.
const std::map<char, std::array<const char*, 5>>& Font3x5() {
  static const std::map<char, std::array<const char*, 5>> font = {
      {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
      {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
      {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
      {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
      {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
      {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
      {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
      {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
      {'!', {".#.", ".#.", ".#.", "...", ".#."}}, {' ', {"...", "...", "...", "...", "..."}},
  };
  return font;
}

using Sprite = std::vector<const char*>;
const std::vector<Sprite>& Sprites() {
  static const std::vector<Sprite> sprites = {
      {"..#.#..", ".#####.", "##.#.##", "#######", "#.#.#.#"},
      {"...#...", "..###..", ".##.##.", "#######", ".#.#.#."},
      {"#.....#", ".#####.", "##.#.##", ".#####.", "#.....#"},
      {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."},  // heart
      {"...#...", "..###..", ".#####.", "#######", "..#.#..", ".#...#."},  // rocket
      {".#####.", "##...##", "#.#.#.#", "#######", ".#.#.#."},             // mask
  };
  return sprites;
}

void DrawSprite(const Ctx& x, const Sprite& s, int left, int top, char ch, char eye) {
  for (size_t r = 0; r < s.size(); ++r)
    for (int c = 0; s[r][c]; ++c)
      if (s[r][c] == '#') x.Put(left + c, top + static_cast<int>(r), ch);
  // The sprite's centre cell, when filled, takes the accent.
  const int mr = static_cast<int>(s.size()) / 2,
            mc = static_cast<int>(std::string(s[0]).size()) / 2;
  if (s[mr][mc] == '#') x.Put(left + mc, top + mr, eye);
}

// ---- Patterns --------------------------------------------------------------------------

void Bands(const Ctx& x) {
  const int gap = 2 + x.v % 3;
  for (int y = 0; y < x.h; ++y) {
    if (x.v % 2 && y % gap == gap - 1) continue;
    for (int c = 0; c < x.w; ++c) {
      if (x.d > 0.3 && (c - static_cast<int>(x.Cx())) % 6 == 0) continue;
      x.Put(c, y, x.Col(y));
    }
  }
  for (int y = 0; y < x.h; y += 3) x.Put(static_cast<int>(x.Cx()), y, x.accent);
}

void Pyramid(const Ctx& x) {
  const bool inverted = x.v % 2;
  for (int y = 0; y < x.h; ++y) {
    const int level = inverted ? x.h - 1 - y : y;
    const int half = static_cast<int>((level + 1) * (x.w / 2.0) / x.h);
    for (int c = 0; c <= x.w / 2; ++c)
      if (x.Cx() - c <= half) x.Put(c, y, x.Col(level / 2));
  }
  x.MirrorX();
  x.Put(static_cast<int>(x.Cx()), inverted ? x.h - 1 : 0, x.accent);
  x.Put(static_cast<int>(x.Cx()), x.h / 2, x.accent);
}

void Diamonds(const Ctx& x) {
  const int count = std::max(1, x.w / std::max(x.h + 1, 7) + x.v % 2);
  const double span = static_cast<double>(x.w) / count;
  const double radius = std::min(span / 2.0, x.h / 2.0);
  for (int i = 0; i < count; ++i) {
    const double cx = span * (i + 0.5) - 0.5;
    for (int y = 0; y < x.h; ++y)
      for (int c = 0; c < x.w; ++c) {
        const double dist = std::abs(c - cx) * (radius / (span / 2.0)) + std::abs(y - x.Cy());
        if (dist <= radius) x.Put(c, y, x.Col(static_cast<int>(dist) + i));
      }
    x.Put(static_cast<int>(std::lround(cx)), static_cast<int>(x.Cy()), x.accent);
  }
  x.MirrorX();
}

void Checker(const Ctx& x) {
  const int bw = 2 + x.v % 3, bh = 1 + x.v % 2;
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c <= x.w / 2; ++c)
      if ((c / bw + y / bh) % 2 == 0) x.Put(c, y, x.Col(y / bh + c / bw / 2));
  x.MirrorX();
  for (int y = bh; y < x.h; y += bh * 4) x.Put(static_cast<int>(x.Cx()), y, x.accent);
}

void Waves(const Ctx& x) {
  const int waves = 1 + x.v % 3;
  const double period = 10.0 + 3 * (x.v % 4);
  const double amp = std::max(1.0, x.h / (2.0 * waves + 1));
  for (int i = 0; i < waves; ++i) {
    const double base = (i + 0.5) * x.h / waves;
    for (int c = 0; c < x.w; ++c) {
      const double yc = base + amp * 0.8 * std::cos(2 * kPi * (c - x.Cx()) / period + i);
      for (int y = 0; y < x.h; ++y)
        if (std::abs(y - yc) <= 0.9) x.Put(c, y, x.Col(i * 2 + (y > yc ? 1 : 0)));
    }
  }
  x.MirrorX();
  for (int c = static_cast<int>(x.Cx()) % 5; c < x.w; c += 5)
    for (int y = 0; y < x.h; ++y)
      if (x.At(c, y) != '.') {
        x.Put(c, y, x.accent);
        break;
      }
}

void Spiral(const Ctx& x) {
  int left = 0, right = x.w - 1, top = 0, bottom = x.h - 1, n = 0;
  int cx = 0, cy = 0;
  auto put = [&](int c, int y) {
    x.Put(c, y, x.Col(n++ / 9));
    cx = c;
    cy = y;
  };
  while (left <= right && top <= bottom) {
    for (int c = left; c <= right; ++c) put(c, top);
    for (int y = top + 1; y <= bottom; ++y) put(right, y);
    if (top + 2 > bottom) break;
    for (int c = right - 1; c >= left; --c) put(c, bottom);
    for (int y = bottom - 1; y >= top + 2; --y) put(left, y);
    left += 2;
    top += 2;
    right -= 2;
    bottom -= 2;
    if (left <= right) put(left - 1, top);
  }
  x.Put(cx, cy, x.accent);
  // Odd variants turn the spiral half a turn (cells swap with their opposites).
  if (x.v % 2) {
    for (int y = 0; y < (x.h + 1) / 2; ++y)
      for (int c = 0; c < x.w; ++c) {
        if (2 * y + 1 == x.h && 2 * c >= x.w - 1) break;  // the middle row: swap once
        const char a = x.At(c, y), b = x.At(x.w - 1 - c, x.h - 1 - y);
        x.Put(c, y, b);
        x.Put(x.w - 1 - c, x.h - 1 - y, a);
      }
  }
}

void Rings(const Ctx& x) {
  const int rings = 3 + x.v % 3;
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double dx = (c - x.Cx()) / (x.w / 2.0), dy = (y - x.Cy()) / (x.h / 2.0);
      const double r = std::sqrt(dx * dx + dy * dy) * rings;
      const int ring = static_cast<int>(r);
      if (ring < rings && ring % 2 == 0) x.Put(c, y, x.Col(ring / 2));
    }
  x.Put(static_cast<int>(x.Cx()), static_cast<int>(x.Cy()), x.accent);
  x.MirrorX();
}

// Text in the 3 x 5 font, doubled in height where there is room, centred.
void Letters(const Ctx& x) {
  std::string text = x.word;
  const int maxLetters = (x.w + 1) / 4;
  if (static_cast<int>(text.size()) > maxLetters) text = text.substr(0, maxLetters);
  const int scale = x.h >= 12 ? 2 : 1;
  const int width = static_cast<int>(text.size()) * 4 - 1;
  const int left = (x.w - width) / 2, top = std::max(0, (x.h - 5 * scale - 2) / 2);
  // Hard boards cut the text out of a panel of bricks as wide as the field, edged in stone.
  const bool panel = x.d >= 0.6;
  if (panel) {
    const int first = std::max(0, top - 1), last = std::min(x.h - 1, top + 5 * scale + 1);
    for (int y = first; y <= last; ++y)
      for (int c = 0; c < x.w; ++c) x.Put(c, y, y == first || y == last ? 'M' : x.Col(0));
    for (int c : {0, x.w - 1}) {
      x.Put(c, first, x.accent);
      x.Put(c, last, x.accent);
    }
  }
  for (size_t i = 0; i < text.size(); ++i) {
    auto it = Font3x5().find(text[i]);
    if (it == Font3x5().end()) continue;
    for (int r = 0; r < 5 * scale; ++r)
      for (int c = 0; c < 3; ++c)
        if (it->second[r / scale][c] == '#')
          x.Put(left + static_cast<int>(i) * 4 + c, top + r,
                panel ? '.' : x.Col(static_cast<int>(i)));
  }
  if (panel) return;
  const int under = top + 5 * scale + 1;
  for (int c = left - 1; c <= left + width; ++c)
    x.Put(c, under, (c - left) % 4 == 1 ? x.accent : x.Col(static_cast<int>(text.size())));
}

// A maze of bricks: corridors are empty, walls are bricks; the left half is carved by a
// fixed walk and mirrored, with ways in from above and below.
void Maze(const Ctx& x) {
  const int mw = std::max(2, (x.w / 2 + 1) / 2), mh = std::max(2, (x.h - 1) / 2);
  for (int y = 0; y < mh * 2 + 1 && y < x.h; ++y)
    for (int c = 0; c <= x.w / 2; ++c) x.Put(c, y, x.Col(y / 2));
  std::vector<char> seen(static_cast<size_t>(mw * mh), 0);
  uint32_t state = 2654435761u * static_cast<uint32_t>(x.v + 7);
  auto next = [&]() {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  };
  std::vector<std::pair<int, int>> stack = {{mw - 1, 0}};
  seen[static_cast<size_t>((mw - 1) * mh)] = 1;
  x.Put((mw - 1) * 2 + 1, 1, '.');
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int options[4], n = 0;
    for (int k = 0; k < 4; ++k) {
      const int nx = cx + dirs[k][0], ny = cy + dirs[k][1];
      if (nx >= 0 && ny >= 0 && nx < mw && ny < mh && !seen[static_cast<size_t>(nx * mh + ny)])
        options[n++] = k;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int k = options[next() % n];
    const int nx = cx + dirs[k][0], ny = cy + dirs[k][1];
    seen[static_cast<size_t>(nx * mh + ny)] = 1;
    x.Put(cx * 2 + 1 + dirs[k][0], cy * 2 + 1 + dirs[k][1], '.');
    x.Put(nx * 2 + 1, ny * 2 + 1, '.');
    stack.push_back({nx, ny});
  }
  // Ways in: the top of the centre, the bottom at the sides and the middle.
  x.Put(x.w / 2 - (x.w % 2 ? 0 : 1), 0, '.');
  x.Put(1, mh * 2, '.');
  x.Put((mw - 1) * 2 + 1, mh * 2, '.');
  x.Put((mw - 1) * 2 + 1, 0, '.');
  // Outer walls take the wall brick, corners the accent.
  for (int c = 0; c <= x.w / 2; ++c) {
    if (x.At(c, 0) != '.') x.Put(c, 0, x.wall);
    if (x.At(c, mh * 2) != '.') x.Put(c, mh * 2, x.wall);
  }
  x.Put(0, 0, x.accent);
  x.MirrorX();
}

void Fortress(const Ctx& x) {
  const int top = x.h >= 8 ? 1 : 0, bottom = x.h - 1;
  const int left = 1 + x.v % 3, right = x.w - 2 - x.v % 3;
  for (int c = left; c <= right; ++c) {
    x.Put(c, bottom, x.wall);
    x.Put(c, top, x.wall);
    if (top > 0 && (c - left) % 2 == 0) x.Put(c, 0, x.Col(0));  // battlements
  }
  for (int y = top; y <= bottom; ++y) {
    x.Put(left, y, x.wall);
    x.Put(right, y, x.wall);
  }
  // Towers at the corners.
  for (int y = top; y < top + 3 && y <= bottom; ++y)
    for (int k = 0; k < 2; ++k) {
      x.Put(left - 1 + k, y, 'M');
      x.Put(right + 1 - k, y, 'M');
    }
  // Gates in the middle of the bottom and the top wall.
  const int cx = static_cast<int>(x.Cx());
  for (int c = cx - 1; c <= cx + 1 + (x.w % 2 ? 0 : 1); ++c) {
    x.Put(c, bottom, '.');
    if (x.v % 2) x.Put(c, top, '.');
  }
  // The courtyard: rows of bricks, a keep of gold with the accent at its heart.
  for (int y = top + 2; y <= bottom - 2; ++y)
    for (int c = left + 2; c <= right - 2; ++c) x.Put(c, y, x.Col(y - top));
  const int keepH = std::max(1, (bottom - top - 3) / 2);
  for (int y = static_cast<int>(x.Cy()) - keepH / 2; y <= static_cast<int>(x.Cy()) + keepH / 2; ++y)
    for (int c = cx - 3; c <= cx + 3 + (x.w % 2 ? 0 : 1); ++c) x.Put(c, y, 'u');
  x.Put(cx, static_cast<int>(x.Cy()), x.accent);
  if (x.w % 2 == 0) x.Put(cx + 1, static_cast<int>(x.Cy()), x.accent);
}

void Invaders(const Ctx& x) {
  const int kind = x.v % 3;
  const int rows = x.h >= 12 ? 2 : 1;
  const int across = std::max(1, (x.w + 2) / 9);
  const int startX = (x.w - (across * 9 - 2)) / 2;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < across; ++i)
      DrawSprite(x, Sprites()[static_cast<size_t>((kind + r) % 3)], startX + i * 9, r * 7,
                 x.Col(r * 2 + i % 2), x.accent);
  // A ground line under them.
  if (x.h >= 8)
    for (int c = 0; c < x.w; c += 2) x.Put(c, x.h - 1, x.Col(5));
}

void Hearts(const Ctx& x) {
  const Sprite& s = Sprites()[static_cast<size_t>(3 + x.v % 3)];
  const int across = std::max(1, (x.w + 1) / 8);
  const int startX = (x.w - (across * 8 - 1)) / 2;
  const int rows = std::max(1, (x.h + 1) / 7);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < across; ++i)
      DrawSprite(x, s, startX + i * 8, r * 7, x.Col(i + r), x.accent);
}

void Chevrons(const Ctx& x) {
  const int period = 3 + x.v % 2;
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const int t = y + static_cast<int>(std::abs(c - x.Cx()) / 2.0);
      const int k = (x.v % 2) ? t : (y - static_cast<int>(std::abs(c - x.Cx()) / 2.0) + 40);
      if (k % period < 2) x.Put(c, y, x.Col(k / period));
    }
  x.Put(static_cast<int>(x.Cx()), 0, x.accent);
  x.Put(static_cast<int>(x.Cx()), x.h - 1, x.accent);
  x.MirrorX();
}

void Pillars(const Ctx& x) {
  const int spacing = 3 + x.v % 2;
  for (int c = 0; c <= x.w / 2; c += spacing) {
    const double dist = std::abs(c - x.Cx()) / (x.w / 2.0);
    const int height =
        std::max(2, static_cast<int>(x.h * (x.v % 2 ? (0.4 + 0.6 * dist) : (1.0 - 0.6 * dist))));
    for (int y = x.h - height; y < x.h; ++y) {
      x.Put(c, y, x.Col(c / spacing));
      x.Put(c + 1, y, x.Col(c / spacing));
    }
    x.Put(c, x.h - height, x.accent);
  }
  x.MirrorX();
}

void Zigzag(const Ctx& x) {
  const int lines = std::max(1, x.h / 3);
  const int amp = 2;
  for (int i = 0; i < lines; ++i)
    for (int c = 0; c < x.w; ++c) {
      const int phase = (c + (x.v % 2) * 2) % (amp * 2);
      const int y = i * 3 + (phase < amp ? phase : amp * 2 - phase);
      x.Put(c, y, x.Col(i));
      if (c % 8 == 4 && x.d > 0.1) x.Put(c, y, x.accent);
    }
  x.MirrorX();
}

void Cross(const Ctx& x) {
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double u = (c - x.Cx()) / (x.w / 2.0), t = (y - x.Cy()) / (x.h / 2.0);
      const bool diagonal = std::abs(std::abs(u) - std::abs(t)) < 0.16;
      const bool plus = (x.v % 2) && (std::abs(c - x.Cx()) < 1 || std::abs(y - x.Cy()) < 0.6);
      if (diagonal || plus) x.Put(c, y, x.Col(static_cast<int>(std::abs(u) * 4)));
    }
  for (int y = static_cast<int>(x.Cy()) - 1; y <= static_cast<int>(x.Cy()) + 1; ++y)
    for (int c = static_cast<int>(x.Cx()) - 2; c <= static_cast<int>(x.Cx()) + 2; ++c)
      x.Put(c, y, x.accent);
  x.MirrorX();
}

void Honeycomb(const Ctx& x) {
  static const char* cell[3] = {".##.", "####", ".##."};
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const int band = y / 3;
      const int shift = (band % 2) * 2;
      const int cc = ((c + shift) % 5 + 5) % 5;
      if (cc < 4 && cell[y % 3][cc] == '#') x.Put(c, y, x.Col(band + (c + shift) / 5));
    }
  for (int y = 1; y < x.h; y += 6) x.Put(static_cast<int>(x.Cx()), y, x.accent);
  x.MirrorX();
}

void Target(const Ctx& x) {
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double dx = std::abs(c - x.Cx()) * x.h / x.w, dy = std::abs(y - x.Cy());
      const int ring = static_cast<int>(std::max(dx, dy));
      if (ring % 2 == (x.v % 2)) x.Put(c, y, x.Col(ring / 2));
    }
  x.Put(static_cast<int>(x.Cx()), static_cast<int>(x.Cy()), x.accent);
  x.MirrorX();
}

void Stairs(const Ctx& x) {
  // Steps wide enough for the valley to reach the middle of the field.
  const int stepW = std::max(2 + x.v % 2, (x.w / 2 + x.h - 1) / x.h);
  for (int c = 0; c <= x.w / 2; ++c) {
    const int step = c / stepW;
    const int height = std::min(x.h, x.h - step);
    for (int y = 0; y < height; ++y)
      if (x.v % 2 == 0 || y % 2 == 0) x.Put(c, y, x.Col(step));
    x.Put(c, height - 1, step % 3 == 0 ? x.accent : x.Col(step + 1));
  }
  x.MirrorX();
}

void Arches(const Ctx& x) {
  const int arches = 2 + x.v % 3;
  const double span = static_cast<double>(x.w) / arches;
  for (int c = 0; c < x.w; ++c) x.Put(c, 0, x.Col(0));
  for (int c = 0; c < x.w; ++c) x.Put(c, 1, x.Col(1));
  for (int i = 0; i < arches; ++i) {
    const double cx = span * (i + 0.5) - 0.5;
    const double radius = span / 2.0;
    // Everything outside the arch's half circle (its crown touching the deck) is wall.
    for (int y = 2; y < x.h; ++y)
      for (int c = 0; c < x.w; ++c) {
        if (std::abs(c - cx) > radius) continue;
        const double dx = (c - cx) / (radius * 0.8),
                     dy = static_cast<double>(x.h - y) / (x.h - 1.5);
        if (dx * dx + dy * dy >= 1.0) x.Put(c, y, x.Col(2 + i));
      }
    x.Put(static_cast<int>(std::lround(cx)), 1, x.accent);
  }
  x.MirrorX();
}

void Lattice(const Ctx& x) {
  const int gx = 4 + x.v % 2, gy = 3;
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c <= x.w / 2; ++c) {
      const bool line = c % gx == 0 || y % gy == 0;
      const bool inner = ((c / gx) + (y / gy)) % 2 == 1;
      if (line)
        x.Put(c, y, (c % gx == 0 && y % gy == 0) ? x.accent : x.Col(0));
      else if (inner)
        x.Put(c, y, x.Col(1 + (y / gy) % 3));
    }
  x.MirrorX();
}

void Starburst(const Ctx& x) {
  const int rays = 8 + 4 * (x.v % 2);
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double dx = (c - x.Cx()) / 2.0, dy = y - x.Cy();
      const double a = std::atan2(dy, dx) + kPi;
      const double dist = std::sqrt(dx * dx + dy * dy);
      if (dist < 1.0) continue;
      const int sector = static_cast<int>(a / (2 * kPi) * rays * 2);
      if (sector % 2 == 0 && dist <= x.h / 2.0 + 2) x.Put(c, y, x.Col(static_cast<int>(dist / 2)));
    }
  x.Put(static_cast<int>(x.Cx()), static_cast<int>(x.Cy()), x.accent);
  x.MirrorX();
}

void Gear(const Ctx& x) {
  const double radius = x.h / 2.0 - 1.5;
  const int teeth = 10 + 2 * (x.v % 3);
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double dx = (c - x.Cx()) / 2.0, dy = y - x.Cy();
      const double r = std::sqrt(dx * dx + dy * dy);
      const double a = std::atan2(dy, dx) + kPi;
      const bool tooth = static_cast<int>(a / (2 * kPi) * teeth * 2) % 2 == 0;
      if ((r >= radius - 1.2 && r <= radius + 0.2) || (tooth && r > radius && r <= radius + 1.4))
        x.Put(c, y, x.Col(tooth ? 0 : 1));
      else if (r < 1.6)
        x.Put(c, y, x.Col(2));
      else if (r < radius - 1.2 && (std::abs(dx) < 0.6 || std::abs(dy) < 0.6))
        x.Put(c, y, x.Col(3));
    }
  x.Put(static_cast<int>(x.Cx()), static_cast<int>(x.Cy()), x.accent);
  // Side gears where the field is wide enough.
  if (x.w > 28)
    for (int y = 0; y < x.h; ++y)
      for (int c = 0; c < 6; ++c) {
        const double dx = (c - 2.5) / 2.0, dy = y - x.Cy();
        if (std::abs(std::sqrt(dx * dx + dy * dy) - 2.2) < 0.7) x.Put(c, y, x.Col(4));
      }
  x.MirrorX();
}

void Bolts(const Ctx& x) {
  static const char* bolt[] = {"..##", ".##.", "##..", "####", "..##", ".##.", "##..", "#..."};
  const int across = std::max(1, (x.w + 2) / 6);
  const int startX = (x.w - (across * 6 - 2)) / 2;
  const int scale = x.h >= 14 ? 2 : 1;
  for (int i = 0; i < across; ++i)
    for (int r = 0; r < 8 * scale && r < x.h; ++r)
      for (int c = 0; c < 4; ++c)
        if (bolt[r / scale][c] == '#') x.Put(startX + i * 6 + c, r + (i % 2) * (x.v % 2), x.Col(i));
  for (int i = 0; i < across; i += 2) x.Put(startX + i * 6 + 1, 3 * scale, x.accent);
  x.MirrorX();
}

// Staggered brickwork: three cells a brick, every other course shifted by half a brick.
void Masonry(const Ctx& x) {
  const int len = 3 + x.v % 2;
  for (int y = 0; y < x.h; ++y) {
    if (x.v % 3 == 2 && y % 3 == 2) continue;
    const int shift = (y % 2) * (len / 2 + 1);
    for (int c = 0; c < x.w; ++c) {
      const int pos = c + shift;
      if (pos % (len + 1) == len) continue;
      x.Put(c, y, x.Col(pos / (len + 1) + y));
    }
  }
  for (int y = 1; y < x.h; y += 4) x.Put(static_cast<int>(x.Cx()), y, x.accent);
  x.MirrorX();
}

void Frames(const Ctx& x) {
  const int step = 2 + x.v % 2;
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const int ring = std::min(std::min(c, x.w - 1 - c) / 2, std::min(y, x.h - 1 - y));
      if (ring % step == 0) x.Put(c, y, ring == 0 ? x.wall : x.Col(ring / step));
    }
  // Doors through every frame, top and bottom.
  const int cx = static_cast<int>(x.Cx());
  for (int y = 0; y < x.h; ++y)
    for (int c = cx - 1; c <= cx + 1 + (x.w % 2 ? 0 : 1); ++c)
      if (y < x.h / 2 - 1 || y > x.h / 2 + 1) x.Put(c, y, '.');
  x.Put(cx, x.h / 2, x.accent);
  x.MirrorX();
}

void Clusters(const Ctx& x) {
  const int count = 5 + x.v % 3;
  const double rx = x.w / 2.0 - 3, ry = x.h / 2.0 - 2;
  for (int i = 0; i < count; ++i) {
    const double a = 2 * kPi * i / count + kPi / 2;
    const double cx = x.Cx() + rx * std::cos(a), cy = x.Cy() + ry * std::sin(a);
    for (int y = 0; y < x.h; ++y)
      for (int c = 0; c < x.w; ++c) {
        const double dx = (c - cx) / 2.0, dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r <= 1.6) x.Put(c, y, r < 0.5 ? x.accent : x.Col(i));
      }
  }
  for (int y = 0; y < x.h; ++y)
    for (int c = 0; c < x.w; ++c) {
      const double dx = (c - x.Cx()) / 2.0, dy = y - x.Cy();
      if (std::sqrt(dx * dx + dy * dy) <= std::min(ry, rx / 2) * 0.45) x.Put(c, y, x.Col(count));
    }
  x.MirrorX();
}

struct PatternInfo {
  void (*draw)(const Ctx&);
  std::array<const char*, 6> names;
};

enum PatternId {
  kBands,
  kPyramid,
  kDiamonds,
  kChecker,
  kWaves,
  kSpiral,
  kRings,
  kLetters,
  kMaze,
  kFortress,
  kInvaders,
  kHearts,
  kChevrons,
  kPillars,
  kZigzag,
  kCross,
  kHoneycomb,
  kTarget,
  kStairs,
  kArches,
  kLattice,
  kStarburst,
  kGear,
  kBolts,
  kMasonry,
  kFrames,
  kClusters,
  kPatternCount
};

const std::array<PatternInfo, kPatternCount>& Patterns() {
  static const std::array<PatternInfo, kPatternCount> table = {{
      {Bands, {"Stripes", "Layer Cake", "Horizon", "Ribbons", "Strata", "Tram Lines"}},
      {Pyramid, {"Step Up", "Apex", "Tent", "Summit", "Cone", "Landslide"}},
      {Diamonds, {"Gemstones", "Lozenges", "Kites", "Facets", "Rhombus Row", "Sparklers"}},
      {Checker, {"Chequers", "Tiles", "Draughts", "Harlequin", "Parquet", "Squares"}},
      {Waves, {"Swell", "Ripple", "Undertow", "Breakers", "Crest", "Sine Street"}},
      {Spiral, {"Whirlpool", "Coil", "Snail Shell", "Vortex", "Wind Up", "Labyrinth Coil"}},
      {Rings, {"Ripples", "Halo", "Ring Road", "Bullseye", "Orbit", "Pebble Drop"}},
      {Letters, {"Signpost", "Headline", "Banner", "Billboard", "Marquee", "Inscription"}},
      {Maze, {"Corridors", "Warren", "Catacomb", "Hedge Maze", "Passages", "Rat Run"}},
      {Fortress, {"Keep", "Citadel", "Bastion", "Stronghold", "Redoubt", "Barbican"}},
      {Invaders,
       {"Visitors", "Landing Party", "Saucer Men", "Close Encounter", "Arrivals", "Little Green"}},
      {Hearts, {"Sweethearts", "Liftoff", "Masquerade", "Valentine", "Countdown", "Carnival"}},
      {Chevrons, {"Arrowheads", "Sergeant", "Flight Path", "Herringbone", "Vanguard", "Geese"}},
      {Pillars, {"Colonnade", "Skyline", "Organ Pipes", "Pillars", "Stalagmites", "Chimneys"}},
      {Zigzag, {"Zigzag", "Sawtooth", "Lightning Lines", "Switchbacks", "Jagged", "Seismograph"}},
      {Cross, {"Crossroads", "Saltire", "Junction", "Crosshairs", "Compass", "Four Winds"}},
      {Honeycomb, {"Honeycomb", "Beehive", "Hex Tiles", "Cells", "Wax Works", "Basalt"}},
      {Target,
       {"Bullseye", "Nested Boxes", "Picture Frame", "Square Rings", "Concentric", "Inner Circle"}},
      {Stairs, {"Staircase", "Terraces", "Valley", "Ramparts", "Steps Down", "Amphitheatre"}},
      {Arches, {"Viaduct", "Aqueduct", "Arcade", "Bridges", "Cloister", "Railway Arches"}},
      {Lattice, {"Lattice", "Window Panes", "Trellis", "Grid Iron", "Portcullis", "City Blocks"}},
      {Starburst, {"Starburst", "Sunbeams", "Pinwheel", "Firework", "Radiance", "Compass Rose"}},
      {Gear, {"Cogwheel", "Sprocket", "Flywheel", "Gear Train", "Ratchet", "Escapement"}},
      {Bolts, {"Thunderbolts", "Live Wires", "Flashes", "Forked", "Strikes", "Arc Lights"}},
      {Masonry, {"Bond", "Brick Wall", "Courses", "Flemish Bond", "Mortar", "Garden Wall"}},
      {Frames, {"Frames", "Boxed In", "Nesting", "Russian Dolls", "Enclosures", "Rim Shot"}},
      {Clusters, {"Constellation", "Round Table", "Beads", "Necklace", "Satellites", "Bubbles"}},
  }};
  return table;
}

// ---- Sets ------------------------------------------------------------------------------

struct SetRecipe {
  const char* title;
  const char* base;  // file names: base + ".set", Output + ".bds"/".bdz", Output + ".txt"
  const char* output;
  uint32_t version;
  bool scrambled;
  double level;  // 0 gentle .. 6 hardest; the packs' own number where they belong to one
  const char* palette;
  char emphasis;  // the special brick the set is about
  std::vector<int> patterns;
  std::vector<int> backgrounds;
  const char* words;  // banner texts, "|" between
  const char* blurb;
};

const std::vector<SetRecipe>& Recipes() {
  static const std::vector<SetRecipe> recipes = {
      // Pack 1, Basics: gentle.
      {"Brickworks",
       "brickworks",
       "Brickworks.bds",
       5,
       false,
       0,
       "rodyu",
       'Z',
       {kMasonry, kBands, kPyramid, kChecker, kLetters, kPillars, kMasonry, kArches, kStairs,
        kLattice, kFrames},
       {7, 3, 4},
       "BRICK|KILN",
       "Walls to knock down, course by course."},
      {"Corvent Classic",
       "corvent_classic",
       "CorventClassic.bds",
       4,
       false,
       0.3,
       "rygbpc",
       'X',
       {kBands, kPyramid, kDiamonds, kInvaders, kLetters, kChecker, kWaves, kRings, kChevrons,
        kTarget, kHearts},
       {0, 5, 8},
       "CV|GO",
       "The old favourites, in the wide bricks."},
      {"Open Field",
       "open_field",
       "OpenField.bds",
       5,
       false,
       0.5,
       "lgyto",
       'H',
       {kWaves, kClusters, kBands, kHearts, kStarburst, kZigzag, kDiamonds, kPillars, kRings,
        kLetters, kArches},
       {5, 1, 7},
       "FIELD|SUN",
       "Room to breathe and plenty of sky."},
      {"Quarry",
       "quarry",
       "Quarry.bds",
       4,
       false,
       0.7,
       "dsowu",
       'M',
       {kStairs, kMasonry, kPyramid, kPillars, kTarget, kHoneycomb, kBands, kChevrons, kFrames,
        kLetters, kArches},
       {7, 3, 9},
       "ROCK|DIG",
       "Terraces cut into grey stone."},
      // Pack 2, Forge.
      {"Frost Line",
       "frost_line",
       "FrostLine.bds",
       5,
       false,
       1,
       "cwbtn",
       'H',
       {kStarburst, kDiamonds, kWaves, kHoneycomb, kRings, kZigzag, kCross, kChevrons, kLetters,
        kClusters, kPillars, kTarget},
       {1, 5, 6},
       "ICE|SNOW",
       "Snowflakes and icicles; some of the ice cannot be seen."},
      {"Glass Garden",
       "glass_garden",
       "GlassGarden.bds",
       6,
       false,
       1.2,
       "kmlgp",
       'H',
       {kClusters, kHearts, kDiamonds, kStarburst, kArches, kRings, kHoneycomb, kWaves, kLetters,
        kLattice, kChevrons},
       {5, 3, 1},
       "BLOOM|ROSE",
       "Flower beds behind glass walls."},
      {"Iron Curtain",
       "iron_curtain",
       "IronCurtain.bds",
       5,
       false,
       1.4,
       "snwbr",
       'A',
       {kLattice, kFrames, kFortress, kBands, kCross, kPillars, kMaze, kTarget, kChecker, kLetters,
        kMasonry, kGear},
       {6, 9, 2},
       "IRON|BOLT",
       "Bars and shutters of cracked steel."},
      {"Night Shift",
       "night_shift",
       "NightShift.bds",
       6,
       false,
       1.6,
       "nbpuw",
       'Z',
       {kPillars, kInvaders, kStarburst, kGear, kBands, kLetters, kMasonry, kRings, kBolts,
        kClusters, kSpiral},
       {0, 9, 2},
       "NIGHT|LATE",
       "A city skyline after dark."},
      // Pack 3, Depths.
      {"Hidden Depths",
       "hidden_depths",
       "HiddenDepths.bds",
       5,
       false,
       2,
       "tcbnw",
       'H',
       {kWaves, kSpiral, kRings, kHoneycomb, kDiamonds, kClusters, kMaze, kArches, kLetters,
        kTarget, kChevrons},
       {1, 6, 0},
       "DEEP|DIVE",
       "What you see is not all there is."},
      {"Long Fuse",
       "long_fuse",
       "LongFuse.bds",
       6,
       false,
       2.2,
       "roydr",
       'X',
       {kZigzag, kSpiral, kBands, kCross, kBolts, kMaze, kStairs, kStarburst, kLetters, kChevrons,
        kLattice},
       {4, 8, 7},
       "BOOM|FUSE",
       "Explosive bricks laid in trails: light one end."},
      {"Stone Circle",
       "stone_circle",
       "StoneCircle.bds",
       4,
       false,
       2.4,
       "sdlgw",
       'M',
       {kRings, kClusters, kTarget, kPillars, kGear, kArches, kStarburst, kFrames, kLetters,
        kHoneycomb, kSpiral},
       {7, 5, 3},
       "MOON|SUN",
       "Standing stones in rings; each takes three blows."},
      {"Lantern Row",
       "lantern_row",
       "LanternRow.bds",
       5,
       false,
       2.6,
       "uoryk",
       'X',
       {kArches, kClusters, kPillars, kHearts, kChevrons, kLetters, kRings, kBands, kDiamonds,
        kStarburst, kWaves},
       {0, 4, 8},
       "GLOW|LAMP",
       "Paper lanterns strung between the arches."},
      {"Deep Cellar",
       "deep_cellar",
       "DeepCellar.bds",
       7,
       true,
       2.8,
       "dsurn",
       'A',
       {kArches, kMaze, kMasonry, kFortress, kLattice, kFrames, kStairs, kHoneycomb, kLetters,
        kPillars, kTarget},
       {9, 3, 4},
       "WINE|CASK",
       "Vaults and barrels under the house."},
      // Pack 4, Gears.
      {"Clockwork",
       "clockwork",
       "Clockwork.bds",
       5,
       false,
       3,
       "usdow",
       'M',
       {kGear, kSpiral, kRings, kStarburst, kLetters, kCross, kFrames, kLattice, kClusters, kTarget,
        kZigzag},
       {2, 6, 9},
       "TICK|TOCK|12",
       "Gears, springs and a face that counts the hours."},
      {"Sparks Fly",
       "sparks_fly",
       "SparksFly.bdz",
       5,
       false,
       3.2,
       "yorwk",
       'X',
       {kStarburst, kBolts, kZigzag, kClusters, kCross, kRings, kDiamonds, kChevrons, kLetters,
        kWaves, kSpiral},
       {8, 4, 0},
       "ZAP|POP",
       "Fireworks packed with explosive bricks."},
      {"Crossfire",
       "crossfire",
       "Crossfire.bds",
       4,
       false,
       3.4,
       "rbwop",
       'A',
       {kCross, kChevrons, kStarburst, kTarget, kDiamonds, kLattice, kZigzag, kBolts, kLetters,
        kFrames, kBands},
       {8, 2, 6},
       "FIRE|AIM",
       "Lines of fire that cut across each other."},
      {"Tall Order",
       "tall_order",
       "TallOrder.bds",
       5,
       false,
       3.6,
       "tlgyc",
       'M',
       {kPillars, kStairs, kPyramid, kBolts, kArches, kMasonry, kLetters, kChevrons, kHoneycomb,
        kBands, kGear},
       {7, 1, 5},
       "TALL|HIGH",
       "Towers and columns, the higher the harder."},
      {"Gridlock",
       "gridlock",
       "Gridlock.bds",
       6,
       false,
       3.8,
       "ybrsn",
       'I',
       {kLattice, kMaze, kChecker, kFrames, kFortress, kMasonry, kTarget, kLetters, kCross,
        kHoneycomb, kSpiral},
       {2, 6, 9},
       "JAM|STOP",
       "City blocks and one-way streets walled in steel."},
      // Pack 5, Coast.
      {"Harbour Lights",
       "harbour_lights",
       "HarbourLights.bds",
       5,
       false,
       4,
       "ubwyc",
       'H',
       {kWaves, kPillars, kArches, kStarburst, kClusters, kLetters, kBands, kRings, kBolts,
        kChevrons, kDiamonds},
       {1, 0, 7},
       "PORT|BAY",
       "Lighthouses and moorings on a dark sea."},
      {"Storm Front",
       "storm_front",
       "StormFront.bds",
       7,
       false,
       4.2,
       "nbwcs",
       'X',
       {kBolts, kWaves, kZigzag, kChevrons, kStarburst, kRings, kBands, kSpiral, kLetters, kCross,
        kClusters},
       {8, 0, 1},
       "RAIN|GALE",
       "Squalls, rain bands and forked lightning."},
      {"Ridge Walk",
       "ridge_walk",
       "RidgeWalk.bds",
       4,
       false,
       4.4,
       "gldsw",
       'M',
       {kPyramid, kStairs, kZigzag, kWaves, kChevrons, kArches, kMasonry, kLetters, kPillars,
        kFrames, kTarget},
       {7, 5, 3},
       "PEAK|TOP",
       "Mountain ridges with cairns of stone."},
      {"Tidewater",
       "tidewater",
       "Tidewater.bds",
       6,
       true,
       4.6,
       "tcbgn",
       'Z',
       {kWaves, kSpiral, kRings, kHoneycomb, kClusters, kChevrons, kZigzag, kLetters, kArches,
        kDiamonds, kBands},
       {1, 5, 6},
       "TIDE|EBB",
       "The sea comes in, the sea goes out."},
      {"Driftwood",
       "driftwood",
       "Driftwood.bds",
       5,
       false,
       4.8,
       "dotsy",
       'A',
       {kMasonry, kWaves, kArches, kLattice, kStairs, kMaze, kLetters, kFortress, kPillars, kTarget,
        kBands},
       {7, 1, 3},
       "RAFT|OAR",
       "Planks and flotsam washed up on the shore."},
      // Pack 6, Forces.
      {"Lodestone",
       "lodestone",
       "Lodestone.bds",
       5,
       false,
       5,
       "snrbw",
       'A',
       {kRings, kFortress, kTarget, kGear, kFrames, kCross, kStarburst, kLetters, kMaze, kClusters,
        kLattice},
       {6, 9, 2},
       "NORTH|SOUTH",
       "Magnets and fields of force, clad in cracked steel."},
      {"Ashfall",
       "ashfall",
       "Ashfall.bds",
       7,
       false,
       5.2,
       "drosw",
       'X',
       {kPillars, kBolts, kPyramid, kMasonry, kZigzag, kStarburst, kLetters, kStairs, kFortress,
        kWaves, kCross},
       {4, 9, 8},
       "ASH|LAVA",
       "A mountain that will not stay quiet."},
      {"Copper Wire",
       "copper_wire",
       "CopperWire.bds",
       5,
       false,
       5.4,
       "odugt",
       'Z',
       {kLattice, kZigzag, kMaze, kBolts, kGear, kFrames, kLetters, kSpiral, kCross, kTarget,
        kHoneycomb},
       {2, 6, 9},
       "CHIP|VOLT",
       "Circuit boards: traces, pads and chips."},
      {"Silt and Slate",
       "silt_and_slate",
       "SiltAndSlate.bds",
       4,
       false,
       5.6,
       "sdnbw",
       'M',
       {kBands, kMasonry, kWaves, kStairs, kHoneycomb, kChecker, kFrames, kLetters, kPillars, kMaze,
        kTarget},
       {3, 7, 9},
       "SILT|SHALE",
       "Layer on layer of hard grey rock."},
      {"High Voltage",
       "high_voltage",
       "HighVoltage.bds",
       6,
       false,
       5.8,
       "ycwbu",
       'X',
       {kBolts, kZigzag, kStarburst, kCross, kGear, kLattice, kLetters, kChevrons, kRings, kSpiral,
        kClusters},
       {8, 2, 0},
       "DANGER|AMPS",
       "Everything here is live."},
      // Pack 7, Finale: hard.
      {"Last Stand",
       "last_stand",
       "LastStand.bds",
       5,
       false,
       6,
       "rsuwd",
       'M',
       {kFortress, kFrames, kMasonry, kTarget, kPillars, kLattice, kLetters, kCross, kMaze, kStairs,
        kGear},
       {4, 9, 3},
       "HOLD|FIRM",
       "Walls that will not fall easily."},
      {"No Mercy",
       "no_mercy",
       "NoMercy.bdz",
       7,
       true,
       6.2,
       "rnkps",
       'H',
       {kChecker, kHoneycomb, kMasonry, kFortress, kInvaders, kTarget, kLetters, kMaze, kLattice,
        kBands, kDiamonds},
       {8, 4, 0},
       "NO|ZERO",
       "Dense, hidden and unforgiving."},
      {"Knife Edge",
       "knife_edge",
       "KnifeEdge.bds",
       5,
       false,
       6.4,
       "wsncb",
       'A',
       {kCross, kChevrons, kZigzag, kDiamonds, kStairs, kStarburst, kLetters, kBolts, kFrames,
        kMaze, kSpiral},
       {6, 9, 3},
       "EDGE|BLADE",
       "Thin lines and sharp angles."},
      {"Final Count",
       "final_count",
       "FinalCount.bds",
       6,
       false,
       6.6,
       "ruywo",
       'X',
       {kLetters, kLetters, kLetters, kLetters, kLetters, kLetters, kLetters, kLetters, kLetters,
        kLetters, kFortress},
       {8, 4, 0},
       "10|9|8|7|6|5|4|3|2|1",
       "Ten, nine, eight ... all the way down to zero."},
      {"Outer Rim",
       "outer_rim",
       "OuterRim.bds",
       7,
       true,
       6.8,
       "nptcw",
       'I',
       {kFrames, kRings, kGear, kSpiral, kTarget, kStarburst, kFortress, kClusters, kLetters, kMaze,
        kLattice},
       {0, 6, 8},
       "RIM|VOID",
       "The far edge of the field: rings of steel."},
      // Outside the packs: Extras.
      {"Practice Yard",
       "practice_yard",
       "PracticeYard.bds",
       5,
       false,
       0.2,
       "lgyc",
       'u',
       {kBands, kPyramid, kChecker, kDiamonds, kLetters, kWaves, kPillars, kRings, kStairs,
        kHearts},
       {5, 1, 7},
       "AIM|PLAY",
       "Easy boards to warm up on."},
      {"Summer Fair",
       "summer_fair",
       "SummerFair.bds",
       4,
       false,
       1.5,
       "rolgtcbpw",
       'Z',
       {kBands, kChecker, kLattice, kTarget, kLetters, kCross, kFrames, kRings, kZigzag,
        kHoneycomb},
       {2, 6, 9},
       "FAIR|RIDE",
       "Stalls, rides and strings of coloured lights."},
      {"Duel Grounds",
       "duel_grounds",
       "DuelGrounds.bds",
       5,
       false,
       3,
       "rbwuk",
       'X',
       {kCross, kFortress, kChevrons, kDiamonds, kTarget, kLetters, kStairs, kClusters, kArches,
        kBolts},
       {8, 4, 6},
       "DUEL|1V1",
       "Mirror-image boards for two players."},
      {"Sandbox",
       "sandbox",
       "Sandbox.bds",
       6,
       false,
       1,
       "yodlc",
       'Z',
       {kPyramid, kWaves, kMasonry, kClusters, kHearts, kLetters, kStairs, kSpiral, kArches,
        kInvaders},
       {7, 5, 1},
       "SAND|CASTLE",
       "Sand castles and buckets."},
      {"Odds and Ends",
       "odds_and_ends",
       "OddsAndEnds.bds",
       5,
       false,
       2.5,
       "kmtyb",
       'H',
       {kInvaders, kHearts, kGear, kBolts, kSpiral, kLetters, kHoneycomb, kClusters, kCross, kMaze},
       {0, 2, 8},
       "ODD|MIX",
       "A bit of everything."},
      {"Bonus Round",
       "bonus_round",
       "BonusRound.bds",
       5,
       false,
       1.8,
       "uyowk",
       'X',
       {kLetters, kDiamonds, kClusters, kStarburst, kHearts, kPyramid, kRings, kChecker, kLetters,
        kBands},
       {4, 8, 5},
       "BONUS|GOLD",
       "Gold and gems; a prize in every brick."},
      {"Guest Boards",
       "guest_boards",
       "GuestBoards.bds",
       4,
       false,
       3.5,
       "pcgrw",
       'A',
       {kArches, kLattice, kInvaders, kWaves, kLetters, kTarget, kFortress, kChevrons, kGear,
        kMaze},
       {3, 5, 1},
       "HI|YOU",
       "Boards from friends of the house."},
      {"Tournament One",
       "tournament_one",
       "TournamentOne.bds",
       5,
       false,
       2.5,
       "bwruy",
       'M',
       {kDiamonds, kChevrons, kTarget, kLetters, kMasonry, kCross, kHoneycomb, kStairs, kFortress,
        kRings},
       {6, 2, 8},
       "ONE|CUP",
       "The first round of the cup."},
      {"Tournament Two",
       "tournament_two",
       "TournamentTwo.bds",
       6,
       true,
       4.5,
       "rnwys",
       'A',
       {kFortress, kLattice, kStarburst, kLetters, kChecker, kZigzag, kGear, kFrames, kBolts,
        kMaze},
       {9, 4, 0},
       "TWO|FINAL",
       "The second round: harder boards, no second chances."},
      {"Autumn Leaves",
       "autumn_leaves",
       "AutumnLeaves.bds",
       5,
       false,
       2,
       "otcuk",
       'X',
       {kBands, kWaves, kMaze, kFortress, kSpiral, kLetters, kInvaders, kGear, kStarburst,
        kHoneycomb},
       {2, 0, 6},
       "LEAF|FALL",
       "Red and gold leaves blown about at the turn of the year."},
  };
  return recipes;
}

// Cells no ball can reach (same rule as the generator's check): reached from the rows
// above and below the grid through anything but steel, explosives opening all around.
std::vector<char> Reached(const Grid& g) {
  std::vector<char> open(static_cast<size_t>(g.cols * g.rows), 0);
  std::deque<std::pair<int, int>> queue;
  auto reach = [&](int c, int r) {
    if (!g.Inside(c, r)) return;
    char& o = open[static_cast<size_t>(r * g.cols + c)];
    if (o) return;
    o = 1;
    queue.push_back({c, r});
  };
  for (int c = 0; c < g.cols; ++c) {
    if (g.Get(c, 0) != 'I') reach(c, 0);
    if (g.Get(c, g.rows - 1) != 'I') reach(c, g.rows - 1);
  }
  while (!queue.empty()) {
    auto [c, r] = queue.front();
    queue.pop_front();
    const bool explosive = g.Get(c, r) == 'X';
    for (int dc = -1; dc <= 1; ++dc)
      for (int dr = -1; dr <= 1; ++dr) {
        const bool side = dc == 0 || dr == 0;
        if (explosive || (side && g.Get(c + dc, r + dr) != 'I')) reach(c + dc, r + dr);
      }
  }
  return open;
}

// Where steel shuts bricks in, the steel next to the open part becomes stone (on both
// sides of the board, to keep it symmetric) until every brick can be reached.
void OpenSealedBricks(Grid& g) {
  for (int guard = 0; guard < 200; ++guard) {
    const std::vector<char> open = Reached(g);
    auto isOpen = [&](int c, int r) {
      return g.Inside(c, r) && open[static_cast<size_t>(r * g.cols + c)];
    };
    bool sealed = false;
    int bestC = -1, bestR = -1;
    for (int r = 0; r < g.rows && bestC < 0; ++r)
      for (int c = 0; c < g.cols; ++c) {
        if (g.Get(c, r) == '.' || g.Get(c, r) == 'I' || isOpen(c, r)) continue;
        sealed = true;
        // A steel neighbour of this sealed brick that has a reached neighbour itself.
        for (auto [dc, dr] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
          const int sc = c + dc, sr = r + dr;
          if (g.Get(sc, sr) != 'I') continue;
          for (auto [ec, er] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
            if (isOpen(sc + ec, sr + er)) {
              bestC = sc;
              bestR = sr;
            }
        }
        if (bestC >= 0) break;
      }
    if (!sealed) return;
    if (bestC < 0) {
      // Thick walls: turn every steel brick next to the open part into stone.
      for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c)
          if (g.Get(c, r) == 'I' &&
              (isOpen(c + 1, r) || isOpen(c - 1, r) || isOpen(c, r + 1) || isOpen(c, r - 1)))
            g.Set(c, r, 'M');
      continue;
    }
    g.Set(bestC, bestR, 'M');
    g.Set(g.cols - 1 - bestC, bestR,
          g.Get(g.cols - 1 - bestC, bestR) == 'I' ? 'M' : g.Get(g.cols - 1 - bestC, bestR));
  }
}

bool HasBrickToClear(const Grid& g) {
  for (const std::string& row : g.g)
    for (char ch : row)
      if (ch != '.' && ch != 'I') return true;
  return false;
}

// Harder boards armour the undersides of their shapes with stone, and the hardest hide the
// tops of them.
void Harden(Grid& g, int r0, int r1, double d) {
  if (d < 0.7) return;
  const std::string normal = "roylgtcbnpmkwsud";
  Grid before = g;
  for (int r = r0; r <= r1; ++r)
    for (int c = 0; c < g.cols; ++c) {
      const char ch = before.Get(c, r);
      if (normal.find(ch) == std::string::npos) continue;
      if (before.Get(c, r + 1) == '.' && (c % 2 == 0 || d >= 0.85)) g.Set(c, r, 'M');
      if (d >= 0.9 && before.Get(c, r - 1) == '.' && before.Get(c, r + 1) != '.' && c % 3 == 1)
        g.Set(c, r, 'H');
    }
}

BoardDesign ToDesign(const Grid& g, const std::string& name, int background) {
  BoardDesign b;
  b.name = name;
  b.background = background;
  b.cells.assign(static_cast<size_t>(g.cols * g.rows), 0);
  for (int c = 0; c < g.cols; ++c)
    for (int r = 0; r < g.rows; ++r)
      b.cells[static_cast<size_t>(c * g.rows + r)] = CellForChar(g.Get(c, r));
  return b;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t bar; (bar = s.find('|', start)) != std::string::npos; start = bar + 1)
    out.push_back(s.substr(start, bar - start));
  out.push_back(s.substr(start));
  return out;
}

PatternSetFiles MakeSet(const SetRecipe& recipe, int setIndex) {
  PatternSetFiles files;
  BoardSetDesign& set = files.set;
  set.title = recipe.title;
  set.author = "The Corvent Team";
  set.version = recipe.version;
  if (set.version == 7) {
    set.extraA = static_cast<int32_t>(recipe.patterns.size());
    set.extraB = static_cast<int32_t>(recipe.level * 10);
  }
  const bool wide = set.version >= 5;
  set.columns = wide ? 37 : 20;
  set.rows = 20;
  set.bricks = wide ? "Bricks16.img" : "Bricks30.img";
  set.backgrounds = "Backgrounds.img";
  set.output = recipe.output;
  set.scrambled = recipe.scrambled;
  set.versus = IsVersusSet(recipe.title);
  const std::string stem = set.output.substr(0, set.output.find('.'));
  set.description = stem + ".txt";
  files.setFile = std::string(recipe.base) + ".set";
  files.description =
      std::string(recipe.title) + "\n\n" + recipe.blurb + "\n" +
      (set.versus ? "Alone, its boards mirror themselves into the top of the field.\n" : "");

  const std::vector<std::string> words = Split(recipe.words);
  std::map<int, int> used;  // pattern -> times used so far in this set
  const int n = static_cast<int>(recipe.patterns.size());
  for (int k = 0; k < n; ++k) {
    const int pattern = recipe.patterns[static_cast<size_t>(k)];
    const int occurrence = used[pattern]++;
    const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0;
    const double d = std::clamp((recipe.level + 1.4 * t) / 7.4, 0.0, 1.0);
    Grid grid(static_cast<int>(set.columns), static_cast<int>(set.rows));
    Ctx x;
    x.grid = &grid;
    x.c0 = 1;
    x.w = grid.cols - 2;
    if (set.versus) {
      x.r0 = 10;
      x.h = 5 + static_cast<int>(std::lround(d * 3));
    } else {
      x.r0 = 1 + (k % 3 == 2 ? 1 : 0);
      x.h = 7 + static_cast<int>(std::lround(d * 9));
      if (x.r0 + x.h > 17) x.h = 17 - x.r0;
    }
    x.pal = recipe.palette;
    x.d = d;
    x.v = setIndex + k + occurrence * 3;
    // Every other board brings a second special brick, so each set mixes its kinds (and
    // with them the power-ups that act on them).
    const std::string specials = "XMHZA";
    char second = specials[static_cast<size_t>(setIndex) % specials.size()];
    if (second == recipe.emphasis)
      second = specials[static_cast<size_t>(setIndex + 1) % specials.size()];
    x.accent = d < 0.12 ? 'u' : (k % 2 ? second : recipe.emphasis);
    x.wall = d < 0.22 ? 's' : d < 0.5 ? 'M' : 'I';
    x.word =
        words[static_cast<size_t>((occurrence + setIndex % 2) % static_cast<int>(words.size()))];
    if (std::string(recipe.title) == "Final Count")
      x.word = words[static_cast<size_t>(k) % words.size()];
    // Rotate the palette from board to board so neighbours differ in colour too.
    std::rotate(x.pal.begin(), x.pal.begin() + (k % static_cast<int>(x.pal.size())), x.pal.end());
    Patterns()[static_cast<size_t>(pattern)].draw(x);
    if (pattern != kLetters) Harden(grid, x.r0, x.r0 + x.h - 1, d);  // text stays readable
    OpenSealedBricks(grid);
    if (!HasBrickToClear(grid)) grid.Set(grid.cols / 2, x.r0, x.Col(0));

    const auto& names = Patterns()[static_cast<size_t>(pattern)].names;
    std::string name = names[static_cast<size_t>((setIndex + occurrence * 2) % 6)];
    if (std::string(recipe.title) == "Final Count" && pattern == kLetters) name = "Count " + x.word;
    for (const BoardDesign& other : set.boards)
      if (other.name == name) name += " Again";
    const int background = recipe.backgrounds[static_cast<size_t>(k) % recipe.backgrounds.size()];
    set.boards.push_back(ToDesign(grid, name, background));
  }
  return files;
}

}  // namespace

std::vector<PatternSetFiles> MakePatternBoardSets() {
  std::vector<PatternSetFiles> sets;
  const std::vector<SetRecipe>& recipes = Recipes();
  for (size_t i = 0; i < recipes.size(); ++i)
    sets.push_back(MakeSet(recipes[i], static_cast<int>(i)));
  std::stable_sort(sets.begin(), sets.end(),
                   [](const PatternSetFiles& a, const PatternSetFiles& b) {
                     return BoardSetId(a.set.title) < BoardSetId(b.set.title);
                   });
  return sets;
}

bool WritePatternBoardSets(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  for (const PatternSetFiles& f : MakePatternBoardSets()) {
    const std::string header = "# " + f.set.title +
                               " (drawn by tools/data/BoardPatterns.cpp: regenerate with\n"
                               "# corvent-data --write-boards data/boards, do not edit by hand)\n";
    const std::pair<std::string, std::string> outputs[] = {
        {f.setFile, header + FormatBoardSetText(f.set)}, {f.set.description, f.description}};
    for (const auto& [name, text] : outputs) {
      std::ofstream out(fs::path(dir) / name, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) {
        error = "cannot write " + (fs::path(dir) / name).string();
        return false;
      }
    }
  }
  return true;
}
