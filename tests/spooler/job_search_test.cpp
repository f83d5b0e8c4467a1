// The job search on a listing: the order of kinds, files passed over or
// waited for, and the archive path of what it finds.
#include "spooler/job_search.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// Taken once. Fresh entries get exactly this value and all others an hour less, so the `!= kNow`
// test below tells them apart.
const fs::file_time_type kNow = fs::file_time_type::clock::now();

struct SearchCase {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> failed;    // remembered as failed jobs
    std::vector<std::string> settling;  // just written
    JobKind kind;
    std::string name;
    std::string archive;         // archive path, the archive folder left out
    bool waitsForAFile = false;  // nothing taken, but a file is still being written
};

// The cases give the search order PCF, PPV, DWG, DXF, PDF, JPG. A failed file is passed over, and
// so is temp.ppv. A DWG still being written holds back the DXF but not the PDF. A failed PDF no
// longer hides the JPG. Extensions match in either case. settling is true only when nothing was
// taken while some file is still being written; failed files alone do not set it.
TEST(JobSearchTest, FindsTheNextJobInTheSearchOrder) {
    const std::vector<SearchCase> cases = {
        {"empty folder", {}, {}, {}, JobKind::None, "", ""},
        {"PCF first", {"b.ppv", "c.pdf", "a.pcf"}, {}, {}, JobKind::Pcf, "a.pcf", "a.pcf"},
        {"failed PCF passed over",
         {"a.pcf", "b.PCF"},
         {"a.pcf"},
         {},
         JobKind::Pcf,
         "b.PCF",
         "b.PCF"},
        {"failed PPV, the next one",
         {"a.ppv", "b.ppv", "c.pdf"},
         {"a.ppv"},
         {},
         JobKind::Ppv,
         "b.ppv",
         "b.ppv"},
        {"converted sheet is no job",
         {"temp.ppv", "x.dxf"},
         {},
         {},
         JobKind::Dxf,
         "x.dxf",
         "spool.dxf"},
        {"dxf behind a failed dwg",
         {"a.dwg", "b.dxf"},
         {"a.dwg"},
         {},
         JobKind::Dxf,
         "b.dxf",
         "spool.dxf"},
        {"jpg behind a failed pdf",
         {"a.pdf", "b.jpg"},
         {"a.pdf"},
         {},
         JobKind::Jpg,
         "b.jpg",
         "spool.jpg"},
        {"dxf waits for a dwg being written",
         {"a.dwg", "b.dxf", "c.pdf"},
         {},
         {"a.dwg"},
         JobKind::Pdf,
         "c.pdf",
         "spool.pdf"},
        {"a PPV while the PCF is written",
         {"a.pcf", "b.ppv"},
         {},
         {"a.pcf"},
         JobKind::Ppv,
         "b.ppv",
         "b.ppv"},
        {"only failed files", {"a.pcf", "b.pdf"}, {"a.pcf", "b.pdf"}, {}, JobKind::None, "", ""},
        {"only a PCF being written", {"a.pcf"}, {}, {"a.pcf"}, JobKind::None, "", "", true},
        {"a failed PCF and a jpg being written",
         {"a.pcf", "b.jpg"},
         {"a.pcf"},
         {"b.jpg"},
         JobKind::None,
         "",
         "",
         true},
    };
    for (const auto& c : cases) {
        std::vector<SpoolEntry> listing;
        for (const auto& name : c.files) {
            const bool fresh =
                std::find(c.settling.begin(), c.settling.end(), name) != c.settling.end();
            // Every entry has size 10. Only its time tells a fresh file from one written an hour
            // ago.
            listing.push_back({name, 10, fresh ? kNow : kNow - hours(1)});
        }
        // Case files are given in any order, as in "PCF first". The listing is put in name order,
        // so jobs of one kind are taken by name.
        std::sort(listing.begin(), listing.end(),
                  [](const SpoolEntry& a, const SpoolEntry& b) { return a.name < b.name; });
        JobMemory memory;
        for (const auto& entry : listing)
            if (std::find(c.failed.begin(), c.failed.end(), entry.name) != c.failed.end())
                memory.Failed("/spool/" + entry.name, entry, JobMemory::kNever);
        // The files that are not fresh were seen, as they are, a settle time ago.
        for (const auto& entry : listing)
            if (entry.modified != kNow)
                memory.Consider("/spool/" + entry.name, entry, 0);
        // The third field is false here, so a drawing's archive path becomes spool.<ext>, while
        // PCF and PPV keep their own names. The next test sets it true.
        const JobSearch search{"/spool/", "/archive/", false, SettledFiles::kQuietMs};
        const FoundJob found = FindSpoolJob(listing, memory, search);
        EXPECT_EQ(found.kind, c.kind) << c.what;
        EXPECT_EQ(found.name, c.name) << c.what;
        EXPECT_EQ(found.settling, c.waitsForAFile) << c.what;
        if (c.kind != JobKind::None) {
            EXPECT_EQ(found.path, "/spool/" + c.name) << c.what;
            EXPECT_EQ(found.archivePath, "/archive/" + c.archive) << c.what;
        }
    }
}

TEST(JobSearchTest, DrawingsKeepTheirNamesWithTheArchiveOn) {
    const std::vector<SpoolEntry> listing = {{"Plan 7.dwg", 10, kNow - hours(1)}};
    JobMemory memory;
    memory.Consider("/s/Plan 7.dwg", listing[0], 0);
    const FoundJob found =
        FindSpoolJob(listing, memory, {"/s/", "/a/", true, SettledFiles::kQuietMs});
    EXPECT_EQ(found.kind, JobKind::Dwg);
    EXPECT_EQ(found.archivePath, "/a/Plan 7.dwg");
}

// A failure due at 5000 ms is passed over at 4999. At 5000 the file is first looked at again and
// is only settling. At 7000, after the quiet time, it is taken. A stuck file is passed over
// whatever the clock shows until its size or time changes; then its failure is forgotten.
// ForgetAllBut with an empty list drops everything under the folder.
TEST(JobMemoryTest, AFailedFileIsTakenAgainWhenDueOrChanged) {
    const SpoolEntry seen{"a.pdf", 10, kNow - hours(1)};
    JobMemory memory;
    memory.Failed("/s/a.pdf", seen, 5000);
    EXPECT_EQ(memory.Consider("/s/a.pdf", seen, 4999), JobMemory::Verdict::PassOver);
    // Due, and then taken once it has been seen settled.
    EXPECT_EQ(memory.Consider("/s/a.pdf", seen, 5000), JobMemory::Verdict::Settling);
    EXPECT_EQ(memory.Consider("/s/a.pdf", seen, 7000), JobMemory::Verdict::Take);

    memory.Stuck("/s/a.pdf", seen);
    EXPECT_EQ(memory.Consider("/s/a.pdf", seen, 1'000'000), JobMemory::Verdict::PassOver);
    const SpoolEntry rewritten{"a.pdf", 12, kNow};
    EXPECT_EQ(memory.Consider("/s/a.pdf", rewritten, 1'000'000), JobMemory::Verdict::Settling);
    EXPECT_FALSE(memory.Remembers("/s/a.pdf"));

    memory.Failed("/s/b.pdf", seen, JobMemory::kNever);
    memory.ForgetAllBut("/s/", {});
    EXPECT_FALSE(memory.Remembers("/s/b.pdf"));
}

}  // namespace
