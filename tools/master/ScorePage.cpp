/*
 * Renders world tables in two forms: tab-separated text for one set, and an HTML section with
 * styles for all of them. Both number the rows by their position, so the entries must arrive
 * already sorted, best first.
 */
#include "ScorePage.h"

#include "MasterPage.h"
#include "ScoreSubmission.h"

// A first entry with score 1200 and 3 boards gives the line "1", "1200", "3", name and id, with
// tabs between. With no entries the title line stands alone.
std::string WorldTableText(const std::string& title, const std::vector<WorldScore>& top) {
  std::string text = "world " + ScoreLineText(title) + "\n";
  int rank = 0;
  for (const WorldScore& e : top) {
    text += std::to_string(++rank) + "\t" + std::to_string(e.score) + "\t" +
            std::to_string(e.boards) + "\t" + ScoreLineText(e.name) + "\t" + e.id + "\n";
  }
  return text;
}

// The class names here are the ones WorldTablesHtml writes, so the two must change together. The
// text is a literal and the caller never frees it.
const char* WorldTablesStyle() {
  return "section.world{margin:1.5em 0 0}\nh2{font-size:1.2em;margin:0 0 .5em}\n"
         "table{border-collapse:collapse;width:100%;margin:0 0 1em;background:#1c2842}\n"
         "caption{text-align:left;font-weight:bold;color:#ffd66b;padding:.3em 0;"
         "overflow-wrap:anywhere}\n"
         "th,td{padding:.3em .5em;border-bottom:1px solid #34507e;text-align:left}\n"
         "td.n{text-align:right}\ntd.who{overflow-wrap:anywhere}\na{color:#8fc3ff}\n"
         "p.none{color:#9fb0cc;font-size:.9em}\n";
}

std::string WorldTablesHtml(const std::vector<WorldTable>& tables) {
  std::string html = std::string("<style>\n") + WorldTablesStyle() +
                     "</style>\n<section class=\"world\">\n<h2>World high scores</h2>\n";
  // Titles of sets without entries gather here while the loop writes the tables, which puts them
  // in one line after the last table.
  std::string empty;
  int listed = 0;
  for (const WorldTable& table : tables) {
    if (table.top.empty()) {
      empty += (empty.empty() ? "" : ", ") + HtmlEscape(table.title);
      continue;
    }
    ++listed;
    html += "<table>\n<caption>" + HtmlEscape(table.title) + "</caption>\n";
    html += "<tr><th>#</th><th>Name</th><th>Score</th><th>Boards</th><th>Replay</th></tr>\n";
    // Each table starts again at rank 1.
    int rank = 0;
    for (const WorldScore& e : table.top) {
      html += "<tr><td class=\"n\">" + std::to_string(++rank) + "</td><td class=\"who\">" +
              HtmlEscape(e.name) + "</td><td class=\"n\">" + std::to_string(e.score) +
              "</td><td class=\"n\">" + std::to_string(e.boards) +
              "</td><td><a href=\"/scores/replay?id=" + e.id + "\">replay</a></td></tr>\n";
    }
    html += "</table>\n";
  }
  // If A has entries and B and C have none, the page shows A's table and then "Not yet played
  // here: B, C." If none has entries, this sentence comes first and the titles follow as "Board
  // sets: ". With no sets at all only this sentence appears.
  if (listed == 0) html += "<p>No board set has a verified score yet.</p>\n";
  if (!empty.empty())
    html += "<p class=\"none\">" + std::string(listed ? "Not yet played here: " : "Board sets: ") +
            empty + ".</p>\n";
  html += "</section>\n";
  return html;
}
