// Reading solvanta.ini: the time grows with the file's size. Writes files of
// 20 000 and 80 000 keys (one section per 50 keys, a comment line in each)
// into a temporary folder, reads each with IniFile, looks every key up once,
// and merges one changed key back; best of 5 each.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "env/qv_reg_ini.h"

namespace {

double Seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteIni(const std::string& path, int keys) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < keys; ++i) {
        if (i % 50 == 0)
            out << "\r\n; section " << i / 50 << "\r\n[SECTION_" << i / 50 << "]\r\n";
        out << "Key_" << i << "=value " << i << "\r\n";
    }
}

double ReadOnce(const std::string& path, int keys) {
    const auto start = std::chrono::steady_clock::now();
    IniFile ini(path);
    long found = 0;
    for (int i = 0; i < keys; ++i)
        found += ini.ValueExists("section_" + std::to_string(i / 50), "KEY_" + std::to_string(i));
    ini.WriteString("SECTION_0", "Key_0", "changed");
    if (!ini.UpdateFile() || found != keys)
        std::fprintf(stderr, "ini_bench: the file was not read whole\n");
    return Seconds(start);
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "vimoprn-ini-bench";
    std::filesystem::create_directories(folder);
    double first = 0;
    for (int keys : {20000, 80000}) {
        const std::string path = (folder / ("solvanta-" + std::to_string(keys) + ".ini")).string();
        WriteIni(path, keys);
        double best = 1e9;
        for (int round = 0; round < 5; ++round) best = std::min(best, ReadOnce(path, keys));
        if (first == 0)
            first = best;
        std::printf("%6d keys: read, every key looked up, one key merged back: %.3f s (x%.1f)\n",
                    keys, best, best / first);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
