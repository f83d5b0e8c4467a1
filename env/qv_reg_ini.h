#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_replace.h"

// The in-memory INI object on one configuration file. Sections and keys compare
// without regard to case. The file is Windows-1252 on disk.
//
// The file is the administrator's: its comments, blank lines, unknown keys and
// the order of its lines are kept. The object remembers which keys the program
// changed; UpdateFile reads the file as it is on disk now and merges only those
// keys into it, so an edit made meanwhile to another key survives. When the
// program changed nothing, nothing is written.
class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(const std::string& path) { Open(path); }

    // Binds the object to the path and reads the file when it exists.
    void Open(const std::string& path);
    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // Decimal, or hexadecimal with "$" or "0x"; def when missing or unreadable.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // False for 0, true for any other integer; def when missing or not an integer.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // A value equal to the one held changes nothing.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> SectionKeys(const std::string& section) const;

    // Keys changed since the last write reached the disk.
    bool Changed() const { return !changes_.empty(); }

    // Merges the changed keys into the file as it is on disk now, keeping the
    // file's links, mode and owner; true when done (also when nothing had
    // changed and nothing was written), false when that failed or was refused
    // (a file without a write bit, or one that was there but could not be
    // read). LastWrite tells more.
    bool UpdateFile();
    const FileReplacement& LastWrite() const { return lastWrite_; }

    // Parses an integer the way ReadInteger does; false when it is not one.
    static bool ParseInteger(const std::string& text, int& value);
    // Whether two section or key names are the same name (case does not count).
    static bool SameName(const std::string& a, const std::string& b);

  private:
    // One line of the file: a key line, or anything else kept as it stands
    // (a comment, a blank line, a line that is no key).
    struct Item {
        std::string raw;
        bool isKey = false;
        std::string key, value;
    };
    // A section header and the lines below it, up to the next header. The
    // lines before the first header form a block without a header.
    struct Block {
        bool hasHeader = false;
        std::string header;  // the line as written
        std::string name;    // the section's name
        std::vector<Item> items;
    };
    struct Where {
        std::size_t block = 0, item = 0;
    };
    // A section may stand in several blocks; its keys are looked up together,
    // the first occurrence of a key counting.
    struct Section {
        std::vector<std::size_t> blocks;
        std::unordered_map<std::string, Where> keys;
        std::vector<std::string> order;  // keys in the order first seen
    };
    struct Change {
        std::string section, key, value;
    };

    void Parse(const std::string& text);
    void AddLine(const std::string& line);
    const Item* Find(const std::string& section, const std::string& key) const;
    // Sets the value, adding the key (and the section) where missing; false
    // when the value was there already.
    bool Put(const std::string& section, const std::string& key, const std::string& value);
    std::string Render() const;

    std::string path_;
    std::vector<Block> blocks_;
    std::unordered_map<std::string, Section> sections_;
    std::vector<std::string> sectionOrder_;
    bool lfOnly_ = false;  // the file's lines end in LF alone
    std::vector<Change> changes_;
    std::unordered_map<std::string, std::size_t> changeIndex_;
    // The file was there but could not be read: writing it back would put the
    // empty memory in place of the operator's settings.
    bool unread_ = false;
    FileReplacement lastWrite_;
};
