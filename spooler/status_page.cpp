/*
 * Builds a self-contained HTML status page from a StatusPageContent and writes it to a file.
 * RenderStatusPage appends everything to one string: the head with its inline style and reload
 * timer, a header with a state pill, three count tiles, then the failed, waiting, printed and
 * setup sections in that order. Every text taken from the content passes through Esc before it
 * enters the markup. WriteStatusPage writes the page through an OutputFile in the target's folder
 * and puts it at the path only after the whole text was written and the file closed.
 */
#include "spooler/status_page.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/output_file.h"
#include "platform/shown_text.h"

namespace {

// The page's look: plain CSS inside the page, so that it shows the same from
// a web server, a share or a file copied elsewhere.
const char* const kStyle = R"CSS(
:root { --ink:#1d2733; --muted:#5f6b7a; --line:#dfe4ea; --bg:#eef1f4; --card:#ffffff;
        --ok:#1f8a4c; --warn:#b7791f; --bad:#c53030; --accent:#2b6cb0; }
* { box-sizing: border-box; }
body { margin:0; background:var(--bg); color:var(--ink);
       font: 15px/1.45 "Liberation Sans", "DejaVu Sans", Arial, Helvetica, sans-serif; }
header { background:#1d2733; color:#fff; padding:14px 28px; display:flex; align-items:center;
         gap:18px; flex-wrap:wrap; }
header h1 { font-size:21px; margin:0; font-weight:700; letter-spacing:.3px; }
header .host { color:#b8c4d2; font-size:15px; }
header .clock { margin-left:auto; color:#b8c4d2; font-size:14px; }
.pill { display:inline-block; padding:4px 12px; border-radius:999px; font-weight:700;
        font-size:13px; letter-spacing:.4px; text-transform:uppercase; }
.pill.ok { background:#c6f6d5; color:#1c4532; }
.pill.warn { background:#fefcbf; color:#744210; }
.pill.bad { background:#fed7d7; color:#822727; }
main { padding:22px 28px 8px; max-width:1400px; }
.tiles { display:grid; grid-template-columns:repeat(auto-fit, minmax(190px, 1fr)); gap:16px;
         margin-bottom:20px; }
.tile { background:var(--card); border-radius:10px; padding:14px 18px;
        border-left:6px solid var(--accent); box-shadow:0 1px 2px rgba(0,0,0,.06); }
.tile .n { font-size:34px; font-weight:700; line-height:1.1; }
.tile .l { color:var(--muted); font-size:13px; text-transform:uppercase; letter-spacing:.5px; }
.tile.ok { border-left-color:var(--ok); } .tile.bad { border-left-color:var(--bad); }
.tile.bad .n { color:var(--bad); } .tile.warn { border-left-color:var(--warn); }
section { background:var(--card); border-radius:10px; margin-bottom:20px;
          box-shadow:0 1px 2px rgba(0,0,0,.06); overflow:hidden; }
section h2 { font-size:16px; margin:0; padding:12px 18px; border-bottom:1px solid var(--line);
             display:flex; align-items:center; gap:10px; }
section h2 .count { color:var(--muted); font-weight:400; font-size:14px; }
section.failed h2 { background:#fff5f5; color:var(--bad); }
table { border-collapse:collapse; width:100%; }
th, td { text-align:left; padding:8px 18px; border-bottom:1px solid var(--line);
         vertical-align:top; }
th { font-size:12px; text-transform:uppercase; letter-spacing:.5px; color:var(--muted);
     background:#f8fafc; font-weight:700; }
tr:last-child td { border-bottom:none; }
td.file { font-weight:700; overflow-wrap:anywhere; min-width:14em; }
td.num, th.num { text-align:right; font-variant-numeric:tabular-nums; }
td.when { white-space:nowrap; font-variant-numeric:tabular-nums; }
td.reason { color:var(--bad); }
td.advice { color:var(--ink); }
.empty { padding:14px 18px; color:var(--muted); }
dl { display:grid; grid-template-columns:max-content 1fr; gap:6px 18px; margin:0;
     padding:14px 18px; }
dt { color:var(--muted); } dd { margin:0; word-break:break-all; }
.note { color:var(--warn); font-weight:700; }
.more { padding:8px 18px; color:var(--muted); font-size:13px; border-top:1px solid var(--line); }
footer { color:var(--muted); font-size:12px; padding:0 28px 20px; }
)CSS";

// ShownText runs first, so any &, <, >, or quote in its result is still escaped.
std::string Esc(const std::string& text) {
    return HtmlEscaped(ShownText(text));
}

// Expects a date of 10 characters, one separator and hh:mm:ss; a shorter text comes back whole.
std::string TimeOfDay(const std::string& dateTime) {
    // Today's times by the clock alone; the page says which day it is.
    return dateTime.size() >= 19 ? dateTime.substr(11, 8) : dateTime;
}

// A time of today by the clock alone, one of another day with its date.
std::string SinceText(const std::string& since, const std::string& now) {
    // Only the first ten characters are compared: when they match those of `now` the time alone is
    // shown, otherwise the full text.
    return since.compare(0, 10, now, 0, 10) == 0 ? TimeOfDay(since) : since;
}

// The tone (ok, warn or bad) becomes a second CSS class that colours the tile's border; the label
// is inserted unescaped, so callers pass fixed words only.
void Tile(std::string& out, const char* tone, int number, const char* label) {
    out += "<div class=\"tile " + std::string(tone) + "\"><div class=\"n\">" +
           std::to_string(number) + "</div><div class=\"l\">" + label + "</div></div>\n";
}

// Opens a section that each caller closes with its own "</section>".
void Heading(std::string& out, const char* cssClass, const char* title, int count) {
    out += "<section class=\"" + std::string(cssClass) + "\"><h2>" + title +
           " <span class=\"count\">(" + std::to_string(count) + ")</span></h2>\n";
}

void FailedSection(std::string& out, const StatusPageContent& c) {
    // The count here is the length of the list itself, whereas waiting and printed carry a
    // separate total.
    Heading(out, "failed", "Failed jobs", static_cast<int>(c.failed.size()));
    if (c.failed.empty()) {
        out += "<div class=\"empty\">No failed jobs.</div></section>\n";
        return;
    }
    out += "<table><tr><th>File</th><th>Since</th><th>Why</th><th>What to do</th></tr>\n";
    for (const auto& job : c.failed)
        out += "<tr><td class=\"file\">" + Esc(job.name) + "</td><td class=\"when\">" +
               Esc(SinceText(job.since, c.updated)) + "</td><td class=\"reason\">" +
               Esc(job.reason) + "</td><td class=\"advice\">" + Esc(job.advice) + "</td></tr>\n";
    out += "</table></section>\n";
}

void WaitingSection(std::string& out, const StatusPageContent& c) {
    // waitingCount is the full total, which may exceed the rows in `waiting`.
    Heading(out, "waiting", "Waiting", c.waitingCount);
    if (c.waiting.empty()) {
        out += "<div class=\"empty\">Nothing is waiting.</div></section>\n";
        return;
    }
    out += "<table><tr><th>File</th><th>In the folder since</th><th>Waited</th></tr>\n";
    for (const auto& job : c.waiting)
        out += "<tr><td class=\"file\">" + Esc(job.name) + "</td><td class=\"when\">" +
               Esc(job.since) + "</td><td class=\"when\">" + Esc(job.waited) + "</td></tr>\n";
    out += "</table>";
    if (c.waitingCount > static_cast<int>(c.waiting.size()))
        out += "<div class=\"more\">and " +
               std::to_string(c.waitingCount - static_cast<int>(c.waiting.size())) + " more</div>";
    out += "</section>\n";
}

void PrintedSection(std::string& out, const StatusPageContent& c) {
    Heading(out, "printed", "Printed today", c.printedCount);
    if (c.printed.empty()) {
        out += "<div class=\"empty\">Nothing printed yet today.</div></section>\n";
        return;
    }
    out +=
        "<table><tr><th>Time</th><th>File</th><th>Printer</th><th>CUPS job</th>"
        "<th class=\"num\">Copies</th><th class=\"num\">Pages</th></tr>\n";
    for (const auto& job : c.printed) {
        // The job column shows the job number when it is positive, else the output file's name,
        // else an en dash.
        const std::string where = job.cupsJob > 0    ? std::to_string(job.cupsJob)
                                  : job.file.empty() ? std::string("&ndash;")
                                                     : Esc(job.file);
        out += "<tr><td class=\"when\">" + Esc(TimeOfDay(job.time)) + "</td><td class=\"file\">" +
               Esc(job.name) + "</td><td>" + Esc(job.printer) + "</td><td>" + where +
               "</td><td class=\"num\">" + std::to_string(job.copies) + "</td><td class=\"num\">" +
               (job.pages > 0 ? std::to_string(job.pages) : std::string("&ndash;")) +
               "</td></tr>\n";
    }
    out += "</table>";
    if (c.printedCount > static_cast<int>(c.printed.size()))
        out += "<div class=\"more\">" + std::to_string(c.printed.size()) + " newest shown of " +
               std::to_string(c.printedCount) + "</div>";
    out += "</section>\n";
}

void SetupSection(std::string& out, const StatusPageContent& c) {
    out += "<section class=\"setup\"><h2>Printer and folders</h2><dl>\n";
    out += "<dt>Printer</dt><dd>" + Esc(c.printer);
    if (!c.printerNote.empty())
        out += " <span class=\"note\">" + Esc(c.printerNote) + "</span>";
    out += "</dd>\n<dt>Spool folder</dt><dd>" + Esc(c.spoolFolder) + "</dd>\n";
    out += "<dt>Archive</dt><dd>" +
           (c.archiveFolder.empty() ? std::string("off: printed jobs are deleted")
                                    : Esc(c.archiveFolder)) +
           "</dd>\n";
    out += "<dt>Spooler log</dt><dd>" + Esc(c.logFile) + "</dd>\n";
    out += "<dt>Inspection</dt><dd>" +
           (c.intervalSeconds > 0 ? "every " + std::to_string(c.intervalSeconds) + " s"
                                  : std::string("off")) +
           "</dd>\n</dl></section>\n";
}

}  // namespace

// Replaces the five markup characters and copies every other byte as it is, so multibyte UTF-8
// passes through unchanged; the reserve is only a lower bound.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// Negative values count as 0 and every step truncates: 59 gives "59 s", 125 gives "2 min", 3725
// gives 62 minutes, "1 h 02 min", and 90000 gives 25 hours, "1 d 1 h".
std::string DurationText(long long seconds) {
    if (seconds < 0)
        seconds = 0;
    if (seconds < 60)
        return std::to_string(seconds) + " s";
    const long long minutes = seconds / 60;
    if (minutes < 60)
        return std::to_string(minutes) + " min";
    const long long hours = minutes / 60;
    if (hours < 24) {
        const long long rest = minutes % 60;
        return std::to_string(hours) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) +
               " min";
    }
    return std::to_string(hours / 24) + " d " + std::to_string(hours % 24) + " h";
}

std::string RenderStatusPage(const StatusPageContent& c) {
    const bool anyFailed = !c.failed.empty();
    // The pill is bad when no inspection runs, warn when any job failed, and ok otherwise.
    const char* tone = !c.inspecting ? "bad" : anyFailed ? "warn" : "ok";
    std::string out;
    // Only a starting capacity; the string grows past it when needed.
    out.reserve(16384);
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
    // The browser reloads the page by itself every refreshSeconds.
    out += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(c.refreshSeconds) + "\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // A failed count of, say, 3 puts "(3) " in front of the title, so it is visible on a browser
    // tab.
    out += "<title>" + std::string(anyFailed ? "(" + std::to_string(c.failed.size()) + ") " : "") +
           "vimoprn &ndash; " + Esc(c.host) + "</title>\n<style>" + kStyle + "</style></head>\n";
    out += "<body><header><h1>vimoprn print spooler</h1><span class=\"host\">" + Esc(c.host) +
           "</span><span class=\"pill " + tone + "\">" + Esc(c.state) +
           "</span><span class=\"clock\">Updated " + Esc(c.updated) + "</span></header>\n<main>\n";
    out += "<div class=\"tiles\">\n";
    Tile(out, c.waitingCount > 0 ? "warn" : "ok", c.waitingCount, "Waiting");
    Tile(out, "ok", c.printedCount, "Printed today");
    Tile(out, anyFailed ? "bad" : "ok", static_cast<int>(c.failed.size()), "Failed");
    out += "</div>\n";
    // The failed section comes first, so problems stand at the top.
    FailedSection(out, c);
    WaitingSection(out, c);
    PrintedSection(out, c);
    SetupSection(out, c);
    out += "</main>\n<footer>vimoprn " + Esc(c.version) + " on " + Esc(c.host) +
           " &middot; this page reloads itself every " + std::to_string(c.refreshSeconds) +
           " s</footer>\n</body></html>\n";
    return out;
}

bool WriteStatusPage(const std::string& path, const std::string& html, std::string& error) {
    const auto slash = path.find_last_of('/');
    // The folder keeps its trailing slash: "a/b.html" gives folder "a/" and name "b.html", while a
    // bare "b.html" gives folder ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    OutputFile file;
    if (!file.Create(folder, name, 0644, error))
        return false;
    std::size_t done = 0;
    // write may take less than asked, so the loop goes on from `done` and retries after EINTR.
    while (done < html.size()) {
        const ssize_t n = ::write(file.Descriptor(), html.data() + done, html.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as EIO, so the loop cannot spin without progress; the partly
        // written file is discarded.
        if (n <= 0) {
            error = std::strerror(n < 0 ? errno : EIO);
            file.Discard();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!file.Close(error))
        return false;
    // PlaceOver returns an errno value, 0 on success; any other value becomes the error text, and
    // the written file is discarded.
    const int placed = file.PlaceOver(path);
    if (placed != 0) {
        error = std::strerror(placed);
        file.Discard();
        return false;
    }
    return true;
}
