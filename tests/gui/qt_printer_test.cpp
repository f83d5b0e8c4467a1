/*
 * Tests QtPrinter, which prints sheets and drawings either to PDF files in a folder given by a
 * provider or to CUPS queues. The PDF tests call BeginDoc, draw through PageCanvas, optionally
 * call NewPage, then call EndDoc, and read the result back with the pdftotext and pdfinfo tools.
 * They cover file naming, permissions, several pages, copies, and folders or disks that cannot
 * take the file. PrivateCups starts a scheduler of its own as root and points libcups at its
 * socket through CUPS_SERVER. It adds raw queues that write to /dev/null, and on teardown it stops
 * the scheduler and points CUPS_SERVER at a socket that does not exist. Against that scheduler the
 * tests follow jobs with FollowLastJob and Printing, and read job attributes over IPP.
 */
#include "gui/qt_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "tests/gui/qt_test_app.h"

// The process environment, handed to posix_spawn so that the scheduler inherits it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Two random_device numbers in the name keep separate runs from sharing a folder; each caller
// removes its folder when done.
fs::path TempFolder(const std::string& kind) {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() /
                 ("vimo-" + kind + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// pdftotext writes the text to standard output when given "-". A run over 60 seconds returns an
// empty string, which makes the find checks fail.
std::string PdfText(const fs::path& path) {
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(path.string()), "-"});
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

// BeginDoc must come first. If it fails, nothing is drawn and false is returned; otherwise the
// result is whether EndDoc finished the document.
bool PrintSheet(QtPrinter& printer, const std::string& title, const std::string& text) {
    if (!printer.BeginDoc(title))
        return false;
    Canvas& canvas = printer.PageCanvas();
    canvas.font.size = 12;
    canvas.TextOut(500, 500, text);
    return printer.EndDoc();
}

TEST(QtPrinterPdfFile, FreeNameAddsACounterWhileTheNameIsTaken) {
    fs::path folder = TempFolder("pdfnames");
    const std::string f = folder.string() + "/";
    // The sheet's extension, in either case, is replaced by .pdf, so Line1.PCF and Line1.ppv both
    // map to Line1. Each name already taken moves the counter on: Line1-1, then Line1-2.
    EXPECT_EQ(QtPrinter::FreePdfPath(f, "Line1.PCF"), f + "Line1.pdf");
    std::ofstream(folder / "Line1.pdf") << "x";
    EXPECT_EQ(QtPrinter::FreePdfPath(f, "Line1.PCF"), f + "Line1-1.pdf");
    std::ofstream(folder / "Line1-1.pdf") << "x";
    // The folder is passed here without its trailing slash, and the result must still have one.
    EXPECT_EQ(QtPrinter::FreePdfPath(folder.string(), "Line1.ppv"), f + "Line1-2.pdf");
    // An empty sheet name falls back to sheet.pdf.
    EXPECT_EQ(QtPrinter::FreePdfPath(f, ""), f + "sheet.pdf");
    fs::remove_all(folder);
}

TEST(QtPrinterPdfFile, WithoutQueuesThePdfFilePrinterIsCurrentAndKeepsEverySheet) {
    EnsureQtApp();
    fs::path folder = TempFolder("pdfout");
    QtPrinter printer;
    // The export/pdf folders do not exist yet; the files are expected to appear there, so the
    // printer has to create them.
    printer.SetPdfFolderProvider([&] { return folder.string() + "/export/pdf/"; });

    // This test needs no print queue to be reachable, as after PrivateCups' teardown; the PDF
    // printer is then the only entry and the current one.
    ASSERT_EQ(printer.Printers(), std::vector<std::string>{"PDF file"});
    EXPECT_EQ(printer.CurrentPrinterName(), "PDF file");
    // 5 is outside a one-entry list, so the index stays 0.
    printer.SetPrinterIndex(5);
    EXPECT_EQ(printer.PrinterIndex(), 0) << "an index outside the list is refused";

    printer.SetOrientation(Orientation::Portrait);
    const int portraitWidth = printer.PageWidth(), portraitHeight = printer.PageHeight();
    printer.SetOrientation(Orientation::Landscape);
    EXPECT_EQ(printer.PageWidth(), portraitHeight);
    EXPECT_EQ(printer.PageHeight(), portraitWidth);
    // A4 is 210 mm wide: 210 / 25.4 * 600 = 4960.6 dots, hence 4961 within 3.
    EXPECT_NEAR(portraitWidth, 4961, 3) << "A4 at 600 dots per inch";

    for (const char* text : {"FIRST SHEET", "SECOND SHEET", "THIRD SHEET"}) {
        ASSERT_TRUE(PrintSheet(printer, "Line1.PCF", text)) << printer.LastError();
        // A PDF job is finished when EndDoc returns: it is not printing and is already Printed.
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Printed);
    }
    const fs::path out = folder / "export" / "pdf";
    // Ordinary files of the user (the umask applies), and nothing half-written.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(out / "Line1.pdf").permissions()), 0666 & ~mask);
    std::vector<std::string> names;
    // The folder may hold only the three PDFs, so no temporary file may remain beside them.
    for (const auto& entry : fs::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Line1-1.pdf", "Line1-2.pdf", "Line1.pdf"}));
    EXPECT_NE(PdfText(out / "Line1.pdf").find("FIRST SHEET"), std::string::npos);
    EXPECT_NE(PdfText(out / "Line1-1.pdf").find("SECOND SHEET"), std::string::npos);
    EXPECT_NE(PdfText(out / "Line1-2.pdf").find("THIRD SHEET"), std::string::npos);
    // LastPdfFile names the most recent file, the third one with counter 2.
    EXPECT_EQ(printer.LastPdfFile(), (out / "Line1-2.pdf").string());
    fs::remove_all(folder);
}

std::string PdfPageText(const fs::path& path, int page) {
    QProcess p;
    const QString n = QString::number(page);
    // -f and -l given the same number limit the text to that one page.
    p.start("pdftotext", {"-f", n, "-l", n, QString::fromStdString(path.string()), "-"});
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

// Reads the number after "Pages:" in pdfinfo's report. It returns -1 when pdfinfo times out or
// prints no such line.
int PdfPages(const fs::path& path) {
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(path.string())});
    if (!p.waitForFinished(60000))
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A sheet of several pages is one document: one file holding every page in
// turn, with the drawing state carried on to the next page.
TEST(QtPrinterPdfFile, NewPageGoesOnInTheSameFile) {
    EnsureQtApp();
    fs::path folder = TempFolder("pdfpages");
    QtPrinter printer;
    printer.SetPdfFolderProvider([&] { return folder.string(); });
    EXPECT_FALSE(printer.NewPage()) << "no page to go on from outside a document";

    ASSERT_TRUE(printer.BeginDoc("Line7.PCF")) << printer.LastError();
    const char* texts[] = {"PAGE ONE", "PAGE TWO", "PAGE THREE"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            ASSERT_TRUE(printer.NewPage()) << i;
        }
        // The canvas is fetched again after each NewPage. The font size is set on the first page
        // only, so the later pages depend on that setting carrying over.
        Canvas& canvas = printer.PageCanvas();
        if (i == 0)
            canvas.font.size = 12;
        canvas.TextOut(500, 500, texts[i]);
    }
    ASSERT_TRUE(printer.EndDoc()) << printer.LastError();
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Printed);
    EXPECT_FALSE(printer.NewPage()) << "nor after its end";

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Line7.pdf");
    ASSERT_EQ(PdfPages(files[0]), 3);
    // Each page must hold its own text and neither of the other two.
    for (int i = 0; i < 3; ++i) {
        const std::string text = PdfPageText(files[0], i + 1);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(text.find(texts[j]) != std::string::npos, i == j)
                << "page " << i + 1 << ": " << texts[j];
    }
    fs::remove_all(folder);
}

TEST(QtPrinterPdfFile, CopiesStillWriteOneFile) {
    EnsureQtApp();
    fs::path folder = TempFolder("pdfcopies");
    QtPrinter printer;
    printer.SetPdfFolderProvider([&] { return folder.string(); });
    // Three copies must not produce Line6-1.pdf and Line6-2.pdf beside Line6.pdf.
    printer.SetCopies(3);
    ASSERT_TRUE(PrintSheet(printer, "Line6.PCF", "THREE COPIES")) << printer.LastError();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Line6.pdf");
    EXPECT_NE(PdfText(files[0]).find("THREE COPIES"), std::string::npos);
    fs::remove_all(folder);
}

TEST(QtPrinterPdfFile, AFolderThatCannotBeWrittenIsAFailedPrint) {
    EnsureQtApp();
    fs::path folder = TempFolder("pdfbad");
    std::ofstream(folder / "plainfile") << "x";
    // With no provider set there is no folder at all. The second target runs through a regular
    // file, so that folder cannot be created.
    const std::pair<const char*, std::string> cases[] = {
        {"no folder", ""},
        {"folder under a file", (folder / "plainfile" / "pdf").string() + "/"},
    };
    for (const auto& [name, target] : cases) {
        QtPrinter printer;
        if (!target.empty())
            printer.SetPdfFolderProvider([t = target] { return t; });
        EXPECT_FALSE(PrintSheet(printer, "Line2.ppv", "X")) << name;
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed) << name;
        EXPECT_FALSE(printer.LastError().empty()) << name;
    }
    fs::remove_all(folder);
}

// A page that does not fit on the disk is a failed print, and no file of the
// sheet's name is left. Needs a small tmpfs of the test's own.
TEST(QtPrinterPdfFile, APageTheDiskCannotHoldIsAFailedPrintAndLeavesNoFile) {
    EnsureQtApp();
    fs::path folder = TempFolder("pdffull");
    // A 16 KiB tmpfs mounted over the folder lets the disk fill up. Mounting needs root, so
    // without it the folder is removed and the test is skipped.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
        fs::remove_all(folder);
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): a full export folder is not "
                        "tested";
    }
    QtPrinter printer;
    printer.SetPdfFolderProvider([&] { return folder.string() + "/"; });
    ASSERT_TRUE(printer.BeginDoc("Line6.PCF"));
    Canvas& canvas = printer.PageCanvas();
    canvas.font.size = 10;
    // Enough text that the page needs more than the file system holds.
    for (int i = 0; i < 4000; ++i)
        canvas.TextOut(10 + (i % 40) * 100, 10 + (i / 40) * 40, "ROW " + std::to_string(i * 7919));
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
    EXPECT_FALSE(printer.LastError().empty());
    EXPECT_TRUE(fs::is_empty(folder)) << "a temporary or a final file is left";
    ::umount2(folder.c_str(), MNT_DETACH);
    fs::remove_all(folder);
}

// A scheduler of the test's own, reachable only through a socket in a
// temporary folder, with queues that write to /dev/null.
class PrivateCups : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        // GTEST_SKIP in SetUp skips the test body as well. pid_ stays 0 and root_ stays empty, so
        // TearDown does nothing.
        if (getuid() != 0 || access("/usr/sbin/cupsd", X_OK) != 0)
            GTEST_SKIP() << "needs cupsd and root rights";
        root_ = TempFolder("cups");
        for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log"})
            fs::create_directories(root_ / d);
        // The root folder is set to 0755 explicitly rather than left to the umask, so users other
        // than the owner can enter it and read it.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        socket_ = (root_ / "cups.sock").string();
        std::ofstream(root_ / "cups-files.conf")
            << "ServerRoot " << (root_ / "etc").string() << "\nRequestRoot "
            << (root_ / "spool").string() << "\nTempDir " << (root_ / "spool/tmp").string()
            << "\nCacheDir " << (root_ / "cache").string() << "\nStateDir "
            << (root_ / "state").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "ErrorLog " << (root_ / "log/error_log").string() << "\nAccessLog "
            << (root_ / "log/access_log").string() << "\nFileDevice Yes\nSystemGroup root\n";
        // The scheduler listens only on the socket, with browsing, the web interface and
        // authentication off. PreserveJobHistory keeps finished jobs, so their state and
        // attributes can still be read after they print.
        std::ofstream(root_ / "cupsd.conf")
            << "Listen " << socket_
            << "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
               "PreserveJobHistory Yes\n<Location />\n  Order allow,deny\n  Allow all\n"
               "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        std::string conf = (root_ / "cupsd.conf").string(),
                    files = (root_ / "cups-files.conf").string();
        // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and TearDown can stop
        // and reap it. -c and -s name the two files just written.
        const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, "/usr/sbin/cupsd", nullptr, nullptr, const_cast<char**>(argv),
                              environ),
                  0);
        // libcups and the tools started by Run find the scheduler through CUPS_SERVER.
        // cupsSetServer(nullptr) makes libcups drop any server it already chose and read that
        // setting again.
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        cupsSetServer(nullptr);
        // Wait for the scheduler to answer (bounded, it normally takes well under a second).
        bool up = false;
        // Up to 300 tries 100 ms apart, about 30 seconds: the socket must exist and lpstat -r must
        // report the scheduler as running.
        for (int i = 0; i < 300 && !up; ++i) {
            up = fs::exists(socket_) &&
                 Run("lpstat", {"-r"}).find("is running") != std::string::npos;
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(up) << "private scheduler did not start";
    }
    void TearDown() override {
        // The scheduler is stopped and reaped only if it was spawned. CUPS_SERVER is then pointed
        // at a socket that does not exist, so later tests in the process see no queues.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        setenv("CUPS_SERVER", "/nonexistent/vimoprn-test-cups.sock", 1);
        cupsSetServer(nullptr);
        if (!root_.empty())
            fs::remove_all(root_);
    }
    // Standard output and error text are joined and the exit code is ignored; the DXF check treats
    // an empty result as a silent, successful import.
    std::string Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    }
    void AddQueue(const QString& name) {
        // -m raw passes jobs through unconverted, the device writes them to /dev/null, and -E
        // enables the queue and makes it accept jobs.
        Run("lpadmin", {"-p", name, "-v", "file:///dev/null", "-m", "raw", "-E"});
    }
    // The copies a job asked for (1 when it did not say), -1 when CUPS does
    // not know the job.
    static int JobCopies(int jobId) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        if (!response)
            return -1;
        int copies = -1;
        // Statuses up to IPP_STATUS_OK_CONFLICTING are successful answers; any worse status leaves
        // -1.
        if (ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
            ipp_attribute_t* attr = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
            copies = attr ? ippGetInteger(attr, 0) : 1;
        }
        ippDelete(response);
        return copies;
    }
    // Returns the position of the queue name in Printers(), or -1 when it is not listed.
    static int Index(QtPrinter& printer, const std::string& name) {
        auto names = printer.Printers();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    fs::path root_;
    std::string socket_;
    pid_t pid_ = 0;
};

TEST_F(PrivateCups, QueuesComeFirstThenThePdfFilePrinter) {
    AddQueue("ShopA");
    AddQueue("ShopB");
    QtPrinter printer;
    auto names = printer.Printers();
    // Two queues plus the PDF file printer, which comes last.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.back(), "PDF file");
    EXPECT_NE(Index(printer, "ShopA"), -1);
    EXPECT_NE(Index(printer, "ShopB"), -1);
    printer.SetPrinterIndex(Index(printer, "ShopB"));
    EXPECT_EQ(printer.CurrentPrinterName(), "ShopB");
    printer.SetOrientation(Orientation::Portrait);
    // A queue set to portrait must give a page that is taller than it is wide.
    EXPECT_GT(printer.PageWidth(), 200);
    EXPECT_GT(printer.PageHeight(), printer.PageWidth());
}

TEST_F(PrivateCups, AStoppedQueueIsAFailedPrintAndGetsNoJob) {
    AddQueue("Held");
    Run("cupsdisable", {"Held"});
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Held"));
    // A stopped queue would hold the job for an unknown time: the sheet stays
    // with the caller, and nothing is left in the queue to print later.
    EXPECT_FALSE(PrintSheet(printer, "Line3.PCF", "PENDING"));
    // The refused sheet keeps no job id. After cupsenable, the same printer object prints to the
    // same queue with a new job.
    EXPECT_EQ(printer.LastJobId(), 0);
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
    EXPECT_NE(printer.LastError().find("stoppet"), std::string::npos) << printer.LastError();
    EXPECT_FALSE(printer.Printing());
    Run("cupsenable", {"Held"});
    ASSERT_TRUE(PrintSheet(printer, "Line3.PCF", "PENDING")) << printer.LastError();
    EXPECT_GT(printer.LastJobId(), 0);
}

TEST_F(PrivateCups, AQueueThatRejectsJobsRefusesTheDocument) {
    AddQueue("Closed");
    Run("cupsreject", {"Closed"});
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Closed"));
    EXPECT_FALSE(PrintSheet(printer, "Line4.PCF", "REFUSED"));
    // A queue that rejects jobs likewise leaves no job id, a Failed result and an error text.
    EXPECT_EQ(printer.LastJobId(), 0);
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
    EXPECT_FALSE(printer.LastError().empty());
    EXPECT_FALSE(printer.Printing());
}

TEST_F(PrivateCups, AQueueGetsTheCopiesAsTheOptionOfOneJob) {
    AddQueue("Copies");
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Copies"));
    // First 3 copies, then 1: the queue must see the copies as the job's option, and JobCopies
    // reads 1 also when the option is absent.
    for (int copies : {3, 1}) {
        SCOPED_TRACE(copies);
        printer.SetCopies(copies);
        ASSERT_TRUE(PrintSheet(printer, "Line7.PCF", "COPIES")) << printer.LastError();
        ASSERT_GT(printer.LastJobId(), 0);
        EXPECT_EQ(JobCopies(printer.LastJobId()), copies);
    }
    cups_job_t* jobs = nullptr;
    // CUPS_WHICHJOBS_ALL counts finished jobs too, which the preserved history keeps; the two
    // prints, with three copies and with one, must make exactly two jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Copies", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 2) << "one job for each document, whatever its copies";
}

TEST_F(PrivateCups, AJobThatPrintsEndsWithoutFailure) {
    AddQueue("Open");
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Open"));
    ASSERT_TRUE(PrintSheet(printer, "Line5.PCF", "DONE")) << printer.LastError();
    bool printing = true;
    // Polls Printing up to 600 times, 100 ms apart, about a minute at most, until the job has left
    // the queue.
    for (int i = 0; i < 600 && printing; ++i) {
        printing = printer.Printing();
        if (printing)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(printing);
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Printed) << printer.LastError();
}

// Jobs that wait in their queue (held) until the test acts on them.
TEST_F(PrivateCups, APersonsCancelIsDoneAndTheSpoolersOwnTakeBackIsAFailure) {
    AddQueue("Waiting");
    // job-hold-until-default=indefinite holds every new job in the queue, so each job stays open
    // until the test cancels it or stops the queue.
    Run("lpadmin", {"-p", "Waiting", "-o", "job-hold-until-default=indefinite"});
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Waiting"));

    ASSERT_TRUE(PrintSheet(printer, "Line7.PCF", "CANCELLED")) << printer.LastError();
    // A held job is InProgress and Printing. After cancel with the job's number, FollowLastJob
    // reports Cancelled, which is kept apart from Failed.
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::InProgress);
    EXPECT_TRUE(printer.Printing());
    Run("cancel", {QString::number(printer.LastJobNumber())});
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Cancelled);
    EXPECT_FALSE(printer.Printing());

    ASSERT_TRUE(PrintSheet(printer, "Line8.PCF", "TAKEN BACK")) << printer.LastError();
    const int job = printer.LastJobNumber();
    // With the queue stopped, Printing still reports the job as printing, while FollowLastJob
    // reports Failed twice over. The lpstat check then expects no not-completed job named Waiting-
    // followed by the job number.
    Run("cupsdisable", {"Waiting"});
    EXPECT_TRUE(printer.Printing()) << "asking changes nothing";
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
    EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed) << "and stays so";
    EXPECT_EQ(Run("lpstat", {"-W", "not-completed", "-o", "Waiting"})
                  .find("Waiting-" + std::to_string(job)),
              std::string::npos)
        << "the job is no longer waiting";
}

// A job's attribute as the scheduler keeps it; empty when it has none.
std::string JobAttribute(const std::string& queue, int jobId, const char* name) {
    // Addresses the job by printer-uri plus job-id, and IPP_TAG_ZERO matches a value of any type.
    // ippAttributeString renders the value into a 256-byte buffer.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[256];
        ippAttributeString(attribute, text, sizeof text);
        value = text;
    }
    ippDelete(response);
    return value;
}

TEST_F(PrivateCups, EachDrawingIsOneJobFollowedToItsEnd) {
    AddQueue("Drawings");
    QtPrinter printer;
    printer.SetPrinterIndex(Index(printer, "Drawings"));
    const fs::path folder = TempFolder("drawings");
    {
        // The writer and painter live only inside this block, so plan.pdf is finished and closed
        // before it is printed.
        QPdfWriter writer(QString::fromStdString((folder / "plan.pdf").string()));
        QPainter painter(&writer);
        painter.drawText(QPointF(500, 500), "PLAN");
    }
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    picture.save(QString::fromStdString((folder / "photo.jpg").string()), "JPG");
    struct Case {
        std::string file, kind, fitToPage;
    };
    // fitToPage holds the expected fit-to-page attribute: "true" for the PDF and none for the
    // photo or the DXF drawing.
    std::vector<Case> cases = {{"plan.pdf", "pdf", "true"}, {"photo.jpg", "jpg", ""}};
    const fs::path dxf = fs::path(VIMO_FIXTURES_DIR) / "drawings" / "pipe-support-r12.dxf";
    // The DXF case is added only when python3 imports ezdxf and matplotlib without printing
    // anything.
    if (Run("/usr/bin/python3", {"-c", "import ezdxf, matplotlib"}).empty())
        cases.push_back({dxf.string(), "dxf", ""});
    else
        std::cout << "# DXF not tried: the DXF renderer is not installed\n";
    for (const Case& c : cases) {
        DrawingJob job;
        // The DXF fixture is printed from its own path and the other files from the temporary
        // folder, with the renderer's work files in folder/tmp.
        job.path = c.kind == "dxf" ? c.file : (folder / c.file).string();
        job.kind = c.kind;
        job.title = fs::path(c.file).filename().string();
        job.rendering.workFolder = (folder / "tmp").string();
        ASSERT_TRUE(printer.PrintDrawing(job)) << c.file << ": " << printer.LastError();
        const int id = printer.LastJobId();
        EXPECT_GT(id, 0) << c.file;
        bool printing = true;
        for (int i = 0; i < 600 && printing; ++i) {
            printing = printer.Printing();
            if (printing)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_FALSE(printing) << c.file;
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Printed)
            << c.file << ": " << printer.LastError();
        // The preserved job history lets the scheduler still report completed after the job has
        // finished.
        EXPECT_EQ(JobAttribute("Drawings", id, "job-state"), "completed") << c.file;
        // A PDF as it is is fitted to the queue's paper by the print system;
        // the pages drawn here are laid out like that paper already.
        EXPECT_EQ(JobAttribute("Drawings", id, "fit-to-page"), c.fitToPage) << c.file;
    }

    // A drawing waits in the spool folder for a stopped queue, as a sheet does.
    Run("cupsdisable", {"Drawings"});
    DrawingJob held;
    held.path = (folder / "plan.pdf").string();
    held.kind = "pdf";
    held.title = "plan.pdf";
    // On the stopped queue a drawing gets the same result as a sheet: false, no job id, and the
    // same error text.
    EXPECT_FALSE(printer.PrintDrawing(held));
    EXPECT_EQ(printer.LastJobId(), 0);
    EXPECT_NE(printer.LastError().find("stoppet"), std::string::npos) << printer.LastError();
    fs::remove_all(folder);
}

}  // namespace
