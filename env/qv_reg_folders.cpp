/*
 * Lays out the product's folders under APPDATA/Solvanta and keeps each one's path in the
 * configuration file's FOLDERS section as "<name>_folder" with a trailing "/". solvantapath reads
 * that entry or falls back to the folder's place in the tree, creates a missing folder inside the
 * tree, and writes the entry back. CreateFolderTree makes the whole tree and records every entry.
 * DeleteFolder and DeleteTemporaryFiles empty folders through EmptyFolder, after refusing short
 * paths and anything on the print system's spool path.
 */
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "app/program.h"
#include "env/cp1252.h"
#include "env/qv_reg.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/hostinfo.h"

namespace fs = std::filesystem;

namespace {

// The folder tree under the product's base folder, in the order of creation.
constexpr std::array<const char*, 24> kTree = {"archive",
                                               "backup",
                                               "data",
                                               "data\\tessmark",
                                               "data\\orlen",
                                               "data\\qd3",
                                               "data\\docs",
                                               "data\\wex",
                                               "etc",
                                               "export",
                                               "export\\xml",
                                               "export\\pdf",
                                               "export\\csv",
                                               "export\\html",
                                               "export\\html\\varer",
                                               "import",
                                               "images",
                                               "spool",
                                               "tmp",
                                               "xml",
                                               "log",
                                               "maler",
                                               "maler\\docs",
                                               "maler\\qd3"};

// A folder name of the tree ("data\docs") as a relative path ("data/docs").
std::string NameAsPath(const std::string& name) {
    std::string p = name;
    for (char& ch : p)
        if (ch == '\\')
            ch = '/';
    return p;
}

// Creates a folder with all missing parents; a failure is logged the way a
// failed one-level creation is.
void CreateFolders(TextFileLayer& log, const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        log.WriteLog("FEIL: [mkdirsafe:" + std::to_string(ec.value()) +
                     "] kan ikke opprette mappen " + path);
}

}  // namespace

std::string QvReg::AppData() {
    std::string a = program_.host.Env("APPDATA");
    while (a.size() > 1 && a.back() == '/') a.pop_back();
    return a;
}

std::string QvReg::BaseFolder() {
    return AppData() + "/Solvanta/";
}

void QvReg::SetFolder(const std::string& name, const std::string& path) {
    std::string value = path;
    if (!value.empty() && value.back() != '/')
        value += '/';
    // Only the object in memory changes until UpdateIniFile runs, and a value equal to the one
    // held records no change; an empty path is written empty.
    ini_->WriteString("FOLDERS", name + "_folder", value);
}

std::string QvReg::solvantapath(const std::string& name) {
    std::string base = BaseFolder();
    if (name.empty())
        return base;
    std::string path = ini_->ReadString("FOLDERS", name + "_folder", "");
    for (char& ch : path)
        if (ch == '\\')
            ch = '/';
    // With no entry, "data\docs" gives BaseFolder() + "data/docs/".
    if (path.empty())
        path = base + NameAsPath(name) + "/";
    // A folder is created only when it is missing and its path contains the base folder, and never
    // for "bin"; a configured folder elsewhere is returned as it stands.
    if (!IsFolder(path) && name != "bin" && path.find(base) != std::string::npos) {
        program_.textfil.WriteLog("qv_reg.solvantapath(" + name + "): Lager mappen " + path);
        CreateFolders(program_.textfil, path);
    }
    if (path.back() != '/')
        path += '/';
    // The entry is written back and the file updated on every call; UpdateFile only writes when a
    // value held actually changed, as on a first look-up with no entry.
    SetFolder(name, path);
    UpdateIniFile();
    return path;
}

void QvReg::mkdirsafe(const std::string& path) {
    // Creates one level only, so the parent has to exist; an existing folder also fails here and
    // gets the FEIL line with its errno.
    if (::mkdir(path.c_str(), 0777) != 0) {
        program_.textfil.WriteLog("FEIL: [mkdirsafe:" + std::to_string(errno) +
                                  "] kan ikke opprette mappen " + path);
    } else {
        program_.textfil.WriteLog("Oppretter mappen " + path);
    }
}

void QvReg::CreateFolderTree() {
    // The doc folder is the bin folder's sibling: a program in "/opt/s/bin" gives "/opt/s/doc".
    fs::path doc = fs::path(BinFolderPath() + "../doc").lexically_normal();
    SetFolder("doc", doc.string());
    std::string base = BaseFolder();
    // The base is made with all its parents first, because mkdirsafe creates one level and kTree
    // lists each parent before its children.
    if (!IsFolder(base))
        CreateFolders(program_.textfil, base);
    for (const char* name : kTree) {
        mkdirsafe(base + NameAsPath(name));
        // Each entry is set to the folder's place in the tree, replacing any configured path for
        // that name.
        SetFolder(name, base + NameAsPath(name));
    }
}

std::string QvReg::BinFolderPath() {
    std::string folder = fs::path(program_.host.ProgramPath()).parent_path().string();
    SetFolder("bin", folder + "/");
    return solvantapath("bin");
}

// A configured log folder that does not exist is replaced by the tree's own "log/", and the second
// look-up creates that one.
std::string QvReg::LogFolderPath() {
    const std::string path = solvantapath("log");
    const std::string inTree = BaseFolder() + "log/";
    // The tree's own log folder has just been tried, and a failure logged.
    if (IsFolder(path) || path == inTree)
        return path;
    SetFolder("log", inTree);
    return solvantapath("log");  // creates it: it lies in the tree
}

namespace {

// Empties one folder; `isRoot` keeps the folder itself. A symbolic link is
// removed as an entry and never followed, so nothing outside the folder is touched.
void EmptyFolder(TextFileLayer& log, const std::string& folder, bool isRoot) {
    if (log.LogVerbose)
        log.WriteLog("Sletter mappen " + folder);
    std::error_code ec;
    // Entries are listed in full before any is removed, so removals do not disturb the iteration.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec) {
        // A folder that cannot be listed cannot be emptied; it is left as it is.
        log.WriteLog("FEIL: kan ikke slette mappen " + folder);
        return;
    }
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        // symlink_status does not follow links, so a link to a folder is not a directory here and
        // is removed as a plain entry.
        fs::file_status st = fs::symlink_status(entry.path(), ec);
        if (fs::is_directory(st)) {
            EmptyFolder(log, folder + name + "/", false);
            continue;
        }
        // A file without the owner write bit gets it first so that it can be removed; links are
        // skipped because permissions would act on their target.
        if (!fs::is_symlink(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none)
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        if (log.LogVerbose)
            log.WriteLog("Sletter " + folder + name);
        if (!fs::remove(entry.path(), ec) || ec)
            log.WriteLog("FEIL: kan ikke slette filen " + folder + name);
    }
    if (!isRoot) {
        if (!fs::remove(folder, ec) || ec)
            log.WriteLog("FEIL: kan ikke slette mappen " + folder);
    }
}

}  // namespace

void QvReg::DeleteFolder(const std::string& path) {
    // Example: "/tmp" becomes "/tmp/", shorter than seven and refused by the guard below, as is
    // any path that is not a folder.
    std::string folder = path;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // A guard against emptying a file-system root or a folder just below it.
    if (Utf8Length(folder) < 7 || !IsFolder(folder))
        return;
    if (BelongsToPrintSystem(folder)) {
        LeavePrintSystemAlone(folder);
        return;
    }
    EmptyFolder(program_.textfil, folder, true);
}

namespace {

// The folder as the file system knows it, ending in "/", for comparing.
std::string ComparableFolder(const std::string& folder) {
    std::error_code ec;
    // weakly_canonical resolves links and ".." in the part that exists, so two spellings of one
    // folder compare equal; on error the text is only normalised.
    fs::path real = fs::weakly_canonical(folder, ec);
    if (ec)
        real = fs::path(folder).lexically_normal();
    return FolderWithSlash(real.string());
}

}  // namespace

bool QvReg::BelongsToPrintSystem(const std::string& folder) {
    const std::string printSystem = PrinterSpoolFolder();
    if (printSystem.empty())
        return false;
    // Both texts end in "/", so prefixes match whole names: "/var/spool/printer2/" is not inside
    // "/var/spool/print/", while "/var/" holds it.
    const std::string a = ComparableFolder(folder);
    const std::string b = ComparableFolder(printSystem);
    // The same folder, one inside it, or one that holds it.
    return a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0;
}

void QvReg::LeavePrintSystemAlone(const std::string& folder) {
    program_.textfil.WriteLog("HINT: " + folder + " belongs to the print system; left alone");
}

void QvReg::DeleteTemporaryFiles(bool includeSystem) {
    program_.textfil.WriteLog("Sletter midlertidige filer opprettet av Solvanta programmer");
    // The tmp folder is emptied only when its upper-cased path contains "TMP", on top of
    // DeleteFolder's own guards.
    std::string p = solvantapath("tmp");
    if (Utf8Length(p) > 3 && Utf8Upper(p).find("TMP") != std::string::npos)
        DeleteFolder(p);
    if (!includeSystem)
        return;
    p = program_.host.Env("TEMP") + "/";
    // The system folders need "TEMP" in the TEMP path; WINDIR's temp folder is emptied only within
    // that same check.
    if (Utf8Length(p) > 3 && Utf8Upper(p).find("TEMP") != std::string::npos) {
        program_.textfil.WriteLog("Sletter midlertidige filer i Windows");
        DeleteFolder(p);
        DeleteFolder(program_.host.Env("WINDIR") + "/temp/");
    }
    // The print system's spool folder holds the documents of queued jobs.
    p = PrinterSpoolFolder();
    if (!p.empty())
        LeavePrintSystemAlone(p);
}

std::string QvReg::ChooseFolder(const std::string& initial) {
    // With no choice returned, initial is kept; one "/" is added when missing, so an empty result
    // becomes "/".
    auto chosen = program_.dialogs.ChooseFolder("Valg mappe", initial);
    std::string result = chosen ? *chosen : initial;
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}
