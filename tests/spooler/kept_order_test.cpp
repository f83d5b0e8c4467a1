// The spool folder's search order kept between cycles: it takes what a fresh
// listing would take, in the same order, and it serves only while nothing new
// can have come; a backlog in a watched folder is taken in the search order,
// with a job that lands meanwhile in its place.
#include <utime.h>

#include "spooler/kept_spool_order.h"
#include "tests/spooler/spool_fixture.h"

namespace {

struct ServeCase {
    const char* what;
    std::vector<FolderEvent> events;
    bool overflow = false;
    bool folderGone = false;
    KeptSpoolOrder::Folder folderNow;
    long long nowMs = 1000;
    bool serves;
};

TEST(KeptSpoolOrderTest, ServesOnlyWhileNothingNewCanHaveCome) {
    using C = FolderChange;
    const KeptSpoolOrder::Folder listed{"/spool/", 7, 42};
    const std::vector<ServeCase> cases = {
        {"nothing heard", {}, false, false, listed, 1000, true},
        {"claims, heartbeats and sheets: hidden names",
         {{C::MovedIn, ".b.pcf.claim-host-1-2"},
          {C::ClosedWritten, ".vimoprn-host-1-2.alive"},
          {C::Created, ".b.ppv"}},
         false,
         false,
         listed,
         1000,
         true},
        {"a job taken or removed", {{C::Removed, "b.pcf"}}, false, false, listed, 1000, true},
        {"a job moved in", {{C::MovedIn, "a.pcf"}}, false, false, listed, 1000, false},
        {"a job written", {{C::Written, "z.pdf"}}, false, false, listed, 1000, false},
        {"a name made", {{C::Created, "z.pdf"}}, false, false, listed, 1000, false},
        {"a file closed", {{C::ClosedWritten, "z.jpg"}}, false, false, listed, 1000, false},
        {"a file touched", {{C::Attributes, "b.pcf"}}, false, false, listed, 1000, false},
        {"a name that is no job", {{C::MovedIn, "notes.txt"}}, false, false, listed, 1000, false},
        {"events lost", {}, true, false, listed, 1000, false},
        {"the folder gone", {}, false, true, listed, 1000, false},
        {"another folder at the path", {}, false, false, {"/spool/", 7, 43}, 1000, false},
        {"another path", {}, false, false, {"/other/", 7, 42}, 1000, false},
        {"the interval has passed", {}, false, false, listed, 10999, true},
        {"the interval has passed", {}, false, false, listed, 11000, false},
    };
    const std::vector<SpoolEntry> listing = {{"b.pcf", 10, {}}, {"c.pdf", 10, {}}};
    for (const auto& c : cases) {
        KeptSpoolOrder kept;
        kept.Keep(SpoolOrder(listing), listed, 1000, 10000);
        kept.Hear(FolderEvents{c.events, c.overflow, c.folderGone});
        EXPECT_EQ(kept.Serving(c.folderNow, c.nowMs) != nullptr, c.serves) << c.what;
        // Once it has failed to serve, it never serves again.
        if (!c.serves)
            EXPECT_EQ(kept.Serving(listed, 1000), nullptr) << c.what;
    }
    KeptSpoolOrder kept;
    EXPECT_EQ(kept.Serving(listed, 0), nullptr) << "nothing kept";
    kept.Keep(SpoolOrder(listing), listed, 0, 10000);
    EXPECT_EQ(kept.Serving(std::nullopt, 0), nullptr) << "no folder at the path";
    kept.Keep(SpoolOrder(listing), listed, 0, 10000);
    SpoolOrder* order = kept.Serving(listed, 0);
    ASSERT_NE(order, nullptr);
    order->Drop("b.pcf");
    order->Drop("c.pdf");
    EXPECT_EQ(kept.Serving(listed, 0), nullptr) << "every file of the listing taken";
    kept.Keep(SpoolOrder(listing), listed, 0, 0);
    EXPECT_EQ(kept.Serving(listed, 0), nullptr) << "with the timer off nothing is kept";
}

// A folder of every kind of job, with jobs that failed; jobs are taken one by
// one, from a kept order and from a fresh listing of the folder each time.
class KeptOrderFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = t.root.string() + "/spool/";
        fs::create_directories(folder);
        search.spoolFolder = folder;
        search.archiveFolder = t.root.string() + "/archive/";
        for (JobMemory* memory : {&keptMemory, &freshMemory}) memory->SetSettleMs(0);
    }
    void Put(const std::string& name, const std::string& content = "job") {
        TestProgram::WriteFile(folder + name, content);
    }
    std::vector<SpoolEntry> Listing() {
        std::vector<SpoolEntry> listing;
        EXPECT_TRUE(ListSpoolFolder(folder, listing));
        return listing;
    }
    // What a fresh listing takes next.
    std::string Fresh() { return FindSpoolJob(Listing(), freshMemory, search).name; }
    // What the kept order takes next, once the file is found as it was listed.
    std::string Kept(SpoolOrder& order) {
        const FoundJob found = FindSpoolJob(order, keptMemory, search);
        if (found.kind != JobKind::None)
            EXPECT_EQ(AsListed(found.path, found.seen), Listed::Same) << found.name;
        return found.name;
    }
    // The job is done: it leaves the folder.
    void Done(SpoolOrder& order, const std::string& name) {
        fs::remove(folder + name);
        order.Drop(name);
    }

    TestProgram t;
    std::string folder;
    JobSearch search;
    JobMemory keptMemory, freshMemory;
};

TEST_F(KeptOrderFolderTest, AKeptOrderTakesWhatAFreshListingWouldTake) {
    for (const char* name : {"c.pcf", "A.PCF", "b.pcf", "m.ppv", "k.ppv", "p.dwg", "a.dxf", "z.pdf",
                             "y.jpg", "x.jpg", "notes.txt", ".b.pcf.part", "temp.ppv"})
        Put(name);
    fs::create_directory(folder + "sub.pcf");
    fs::create_symlink(folder + "b.pcf", folder + "l.pcf");
    // Failed jobs are passed over by both.
    for (const char* failed : {"b.pcf", "k.ppv"})
        for (JobMemory* memory : {&keptMemory, &freshMemory}) {
            SpoolEntry seen;
            ASSERT_TRUE(StatSpoolEntry(folder + failed, seen));
            memory->Failed(folder + failed, seen, JobMemory::kNever);
        }
    SpoolOrder order(Listing());
    std::vector<std::string> taken;
    for (;;) {
        const std::string fresh = Fresh();
        ASSERT_EQ(Kept(order), fresh) << "after " << taken.size() << " jobs";
        if (fresh.empty())
            break;
        taken.push_back(fresh);
        if (taken.size() == 3) {
            // A job lands that sorts before all that is left: the watch says
            // so, the order is listed again, and the new job comes next.
            Put("0.pcf");
            KeptSpoolOrder kept;
            const auto listed = KeptSpoolOrder::FolderAt(folder);
            kept.Keep(std::move(order), *listed, 0, 10000);
            kept.Hear(FolderEvents{{{FolderChange::MovedIn, "0.pcf"}}, false, false});
            ASSERT_EQ(kept.Serving(listed, 0), nullptr);
            order = SpoolOrder(Listing());
        }
        Done(order, fresh);
        ASSERT_LT(taken.size(), 20u);
    }
    // The dwg hides the dxf, as the pdf hides the jpgs, until it is done.
    EXPECT_EQ(taken, (std::vector<std::string>{"A.PCF", "c.pcf", "l.pcf", "0.pcf", "m.ppv", "p.dwg",
                                               "a.dxf", "z.pdf", "x.jpg", "y.jpg"}));
}

TEST_F(KeptOrderFolderTest, AFileOfTheKeptOrderIsLookedAtBeforeItIsTaken) {
    for (const char* name : {"a.pcf", "b.pcf", "c.pcf", "d.pcf"}) Put(name);
    const std::vector<SpoolEntry> listing = Listing();
    Put("a.pcf", "rewritten, longer");
    fs::remove(folder + "b.pcf");
    // Same size, another time.
    const std::string c = folder + "c.pcf";
    const utimbuf old{1000, 1000};
    ASSERT_EQ(::utime(c.c_str(), &old), 0);
    fs::remove(folder + "d.pcf");
    fs::create_directory(folder + "d.pcf");
    EXPECT_EQ(AsListed(folder + "a.pcf", listing[0]), Listed::Changed);
    EXPECT_EQ(AsListed(folder + "b.pcf", listing[1]), Listed::Gone);
    EXPECT_EQ(AsListed(folder + "c.pcf", listing[2]), Listed::Changed);
    EXPECT_EQ(AsListed(folder + "d.pcf", listing[3]), Listed::Gone) << "a folder is no job";
}

// The spooler with its watch on and a backlog of drawings in the folder.
class KeptOrderCycleTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        F().view = &view;
        F().WatchFolder = true;
        F().ErrStop = false;
        F().Tid = 10;
        F().TidChange();
        t.printer.drawingOk = true;
        F().TimerTimer();  // the first cycle sets the watch
        ASSERT_GE(view.watchDescriptor, 0);
        fs::create_directories(t.root / "incoming");
    }
    void MoveIn(const std::string& name) {
        TestProgram::WriteFile(t.root / "incoming" / name, "%PDF-1.4 " + name);
        fs::rename(t.root / "incoming" / name, spool / name);
    }
    // One cycle, after what the watch heard; the drawing it printed, if any.
    std::string Cycle() {
        F().FolderChanged();
        const std::size_t before = t.printer.drawingContents.size();
        F().TimerTimer();
        if (t.printer.drawingContents.size() == before)
            return {};
        return t.printer.drawingContents.back().substr(9);
    }
};

TEST_F(KeptOrderCycleTest, ABacklogIsTakenInTheSearchOrderWithNewJobsInTheirPlace) {
    for (const char* name : {"b.pdf", "d.pdf", "f.pdf", "h.pdf", "j.pdf", "w.jpg"}) MoveIn(name);
    EXPECT_EQ(Cycle(), "b.pdf");
    MoveIn("c.pdf");  // lands behind the listing, before what is left of it
    EXPECT_EQ(Cycle(), "c.pdf");
    EXPECT_EQ(Cycle(), "d.pdf");
    // The next job is taken away behind the spooler's back (by another
    // spooler, by a person): it is passed over.
    fs::remove(spool / "f.pdf");
    EXPECT_EQ(Cycle(), "h.pdf");
    // A job fails: given back under its own name, it is passed over.
    t.printer.drawingOk = false;
    EXPECT_EQ(Cycle(), "j.pdf");
    t.printer.drawingOk = true;
    EXPECT_EQ(Cycle(), "w.jpg") << "the failed pdf no longer hides the jpg";
    EXPECT_EQ(Cycle(), "");
    EXPECT_EQ(Names(spool), std::vector<std::string>{"j.pdf"});
}

}  // namespace
