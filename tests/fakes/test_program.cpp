/*
 * Builds a throwaway world for one Program: a uniquely named temporary root with appdata and work
 * folders, a host whose environment and folders point into it, and the fake services handed to the
 * Program. Restart rebuilds the Program over the same root and services, and the destructor
 * deletes the whole root.
 */
#include "tests/fakes/test_program.h"

#include <fstream>
#include <random>
#include <sstream>

TestProgram::TestProgram() {
    std::random_device rd;
    // Two random numbers in the name keep runs that happen at the same time from sharing a root.
    root = std::filesystem::temp_directory_path() /
           ("vimo-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    appdata = root / "appdata";
    work = root / "work";
    std::filesystem::create_directories(appdata);
    std::filesystem::create_directories(work);
    host.env["APPDATA"] = appdata.string();
    host.env["USERNAME"] = "operator";
    host.workingFolder = work.string() + "/";
    // Folder strings end in a slash; the spool folder is only named here, never created.
    host.spoolFolder = (root / "print-system-spool").string() + "/";
    host.programPath = (root / "bin" / "vimoprn").string();
    Restart();
}

TestProgram::~TestProgram() {
    program.reset();
    // The Program goes first, so nothing of it is alive while its folders are removed; the error
    // code keeps a failed removal from throwing in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void TestProgram::Restart() {
    // The old Program is destroyed before the new one is built, so the two never exist at once.
    program.reset();
    program = std::make_unique<Program>(PlatformServices{clock, dialogs, host, shell, printer});
}

void TestProgram::WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TestProgram::ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TestProgram::Fixture(const std::string& name) {
    return std::filesystem::path(VIMO_FIXTURES_DIR) / name;
}
